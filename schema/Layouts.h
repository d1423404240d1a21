// Every table layout of the school's database, as data: the tables the program creates, the
// tables that come with the database file, and the columns each upgrade step adds.
#pragma once

#include "platform/dao/Database.h"

#include <QDate>
#include <QList>
#include <QString>

namespace schema {

struct TabelaLayout {
    QString nome;
    QList<dao::FieldDef> campos;
    QList<dao::IndexDef> indices;

    const dao::FieldDef *campo(const QString &nome) const;   // case-insensitive; nullptr when absent
};

// Operator password hashes need this many characters (libsodium's string form and then some).
inline constexpr int tamanhoSenha = 128;

// Layouts as the creators make them.
const TabelaLayout &layoutMorto();
const TabelaLayout &layoutHistoricoCriacao();      // 63 fields, the transcript as first created
const TabelaLayout &layoutDeclaraDiploma();        // same fields and indexes as the transcript at creation
const TabelaLayout &layoutBoletoCriacao();         // 19 fields
const TabelaLayout &layoutAtempSempgt();           // created under the name "Atemp_sempgt"
const TabelaLayout &layoutCaixa();
const TabelaLayout &layoutOpusua();                // `senha` already wide enough for a hash

// Columns the upgrade steps append, in their order.
QList<dao::FieldDef> colunasBoletoOutros();
QList<dao::FieldDef> colunasCursosMaterias();
QList<dao::FieldDef> colunasNotasMaterias();
QList<dao::FieldDef> colunasHistoricoMaterias();
QList<dao::FieldDef> colunasHistoricoConclusao();
QList<dao::FieldDef> colunasHistoricoOperador();   // matrícula (80), operador, ocorrência

// Columns that windows used to add on meeting a missing field; start-up adds them now.
QList<dao::FieldDef> colunasPagador();             // resppgt, cpfpgt, tiporesppgt (pessoal and morto)
QList<dao::FieldDef> colunasNotasRecuperacao();    // rec1 … rec15
dao::FieldDef colunaSituacaoNotarec();
QList<dao::FieldDef> colunasFinanceiraTaxas();     // tx_juros2, tx_multa2, tx_desconto2
dao::FieldDef colunaPagamentosChave();             // Ano_Matrícula
dao::IndexDef indicePagamentosChave();             // IndGeral
dao::IndexDef indiceNotasMatricula();              // finds a student's grade rows without a scan

// A text field that a later layout made wider, so that what the program copies into it from another
// table fits whole: the size older files gave it and the size it has now. The layouts give the new
// size; the start-up step widens the field of an older file in place.
struct CampoAlargado {
    QString tabela, campo;
    int antes = 0, agora = 0;
};
const QList<CampoAlargado> &camposAlargados();

// Every table at the latest layout: what an empty database made today holds.
const QList<TabelaLayout> &layoutsAtuais();
const TabelaLayout &layoutAtual(const QString &tabela);   // case-insensitive; throws 3078 when unknown

// The month tables in calendar order: janeiro … dezembro.
const QStringList &tabelasMeses();

// The year a month table's row holds its times for: without it, last year's times of a day would
// stand for this year's. The start-up step adds it to older files.
dao::FieldDef colunaMesAno();
// The year in which month `mes` (1 to 12) last began on or before `dia`: this year for the months
// up to `dia`'s, last year for the later ones.
int anoDoMes(int mes, const QDate &dia);

} // namespace schema
