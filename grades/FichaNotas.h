// What the grade window prints and hands over, taken from its boxes: the grade sheet, the
// individual sheet and the year's row of the transcript table.
#pragma once

#include <QList>
#include <QString>
#include <array>

struct LinhaFicha {
    QString materia;
    std::array<QString, 4> notas;
    QString media, rec, situacao, carga;
};

struct FichaNotas {
    bool individual = false;   // the individual sheet, else the grade sheet
    int posicao = 1;           // 2 starts lower on the page
    QString nome, matricula, curso, serie, turma, turno, ano, nascimento, pai, mae;
    bool cargaIncompleta = false;
    QList<LinhaFicha> linhas;
};

// Prints the sheet on the program's printer by the one path of the direct printouts (a printer
// error is shown and ends nothing; no printer offers a PDF). The individual sheet carries the
// school's logo. True when printed or saved.
bool ImprimeFichaNotas(const FichaNotas &f);

struct SlotTranscricao {
    int slot;                  // 1 to 18: the fields numbered so
    QString materia, media, carga;
};

struct TranscricaoAno {
    QString matricula, ano, nome, serie, curso, pai, mae, nascimento, cidadeNasc, estadoNasc, conclusao;
    QList<SlotTranscricao> materias;
};

// The transcript key of a student's year: the registration number and the four-digit year.
QString chaveHistorico(const QString &matricula, const QString &ano);

// Writes the year as one row of `historico`, in one transaction. An existing row of the key is
// replaced only when the operator confirms. True when the row was written.
bool EnviaHistorico(const TranscricaoAno &t);
