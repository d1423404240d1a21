// The ZIP routines of the backup window: the archive layer hooked to the window's progress box,
// and the readers of the progress records it leaves there.
#pragma once

#include "platform/archive/ArquivoZip.h"

#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

// Hands the progress box to the archive routines: while they work, each step replaces its text
// with a progress record ("|"-separated: field 2 the action, 4 the file, 7 the percentage).
void IniciaZip(QWidget *janela, QLineEdit *caixaProgresso);

// Writes `origem` into the archive at `arquivoZip`, compression level 3. The progress names
// `nomeMostrado` when given (the database, where `origem` is a copy of it). Raises archive::ArchiveError.
void CompactaArquivo(const QString &arquivoZip, const QString &origem, const QString &nomeMostrado = {});

// Extracts from `arquivoZip` into `destino` only the files named in `permitidos` (without regard to
// case), never a folder structure; returns the files written. Raises archive::ArchiveError.
QStringList DescompactaArquivo(const QString &arquivoZip, const QStringList &permitidos, const QString &destino);

// The progress record of one step, as the progress box receives it.
QString RegistroProgresso(const archive::Progresso &p);

// Field `n` (from 1) of `texto` split at `separador`; "" when there are fewer fields or n < 1.
QString ObtemCampo(const QString &texto, const QString &separador, qint16 n);
qint16 ObtemAcao(const QString &registro);
QString ObtemArquivo(const QString &registro);
qint16 ObtemPercentual(const QString &registro);
// The word the progress line shows for an action code.
QString DescreveAcao(qint32 acao);
