// The ZIP routines of the backup window: the archive layer hooked to the window's progress box,
// and the readers of the progress records it leaves there.
#pragma once

#include "platform/archive/ArquivoZip.h"

#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

namespace dao {
class Database;
}

// Hands the progress box to the archive routines: while they work, each step replaces its text
// with a progress record ("|"-separated: field 2 the action, 4 the file, 7 the percentage).
void IniciaZip(QWidget *janela, QLineEdit *caixaProgresso);

// Writes `origem` into the archive at `arquivoZip`, compression level 3. Raises archive::ArchiveError.
void CompactaArquivo(const QString &arquivoZip, const QString &origem);

// The backup of the database open on `db`, as CompactaArquivo with the database as source: the
// engine's online copy goes into a temporary folder of the program folder, under the entry name
// `nome`; the integrity check reads the copy while it is zipped, and the new archive replaces the
// old one only when the check passes. False when it does not (the old archive stays). The progress
// names the database. Raises archive::ArchiveError and dao::DaoError.
bool CompactaBanco(const QString &arquivoZip, dao::Database &db, const QString &nome);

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
