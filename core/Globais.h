// The program-wide variables every window and routine shares, with their start values.
#pragma once

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Variant.h"

#include <QDateTime>
#include <QString>
#include <functional>

using dao::Variant;

// One block, as the program has always had it: whatever the last writer left is the value.
// "Variant" members start Empty, which equals both "" and 0.
struct Globais {
    // Database handles and table recordsets (opened anew by AbreBanco on every call).
    dao::Database *wspadrao = nullptr;     // the workspace: transactions run on it
    dao::Database *dbescola = nullptr;
    dao::Database *dbconsulta = nullptr;   // the same connection, used for one-row queries
    dao::Recordset rspessoal, rsempresa, rsturmas;
    dao::Recordset rsjaneiro, rsfevereiro, rsmarco, rsabril, rsmaio, rsjunho;
    dao::Recordset rsjulho, rsagosto, rssetembro, rsoutubro, rsnovembro, rsdezembro;
    dao::Recordset rscursos, rsdocumentos, rsfinanceira, rsnotas, rspagamentos, rssituacao;
    dao::Recordset rshistorico, rsmorto, rsboleto, rscaixa, rsopusua, rsatempsempgt;

    // Operator and rights: set at login, never reset.
    Variant cargooperador, operadoratual, loginoperador, codoperador;
    // Admitted by the first-access code (no operator registered yet) and no login since: what lets the
    // provisional operator register the first operators. The operator's name grants nothing.
    bool primeiroacesso = false;
    Variant senhaesperada, senhadigitada;
    QString senhamestre;
    Variant dirinclui_A, direxclui_A, diraltera_A;
    bool dirvisualiza_A = false;
    Variant dirinclui_C, direxclui_C, diraltera_C;
    bool dirvisualiza_C = false;

    // School identity and type.
    Variant razaosocial, nomefantasia, cnpjescola, inscestadual;
    QString tipoescola;

    // Grading settings and grade work.
    Variant notaaprovacao, notarecuperacao;
    double notaminimarec = 0;              // the minimum recovery grade, decimals kept
    Variant textoaprovado, textorecuperacao, textoreprovado;
    QString arredondamedia;
    qint16 mediapor = 0;
    Variant cargaincompleta;

    // Financial settings and payment work.
    Variant valormulta, taxamulta, valordesconto, taxadesconto, valorjuros, taxajuros;
    Variant localpagamento, diavencto;
    Variant usavalormulta, usavalordesconto, usataxamulta, usataxajuros, usataxadesconto, usavalorjuros;
    Variant periodojuros, vencimentoexibido, simbolomoeda;
    QDateTime datapagamento;
    Variant localrecebimento;

    // Hand-over modes and results between windows.
    Variant modoescolha, resultadoescolha, cancelado, escolhacancelada, mesescolhido, porturma;
    QString turmaescolhida;
    Variant matriculamorto, modoexcluirturma, modocurso, avisotroca, modofrequencia, tiporelatorio;
    QDateTime datainicial, datafinal;
    Variant novamatricula;

    // File paths.
    Variant caminhoimagem;
    QString arquivofoto;

    // Titles, formats and others.
    Variant titulosistema, versaosistema;
    bool ano4digitos = true;   // the system's short date shows four-digit years (read by AbreBanco)
    qint16 ajustecontagem = 0;
    QString textosemacento;
    Variant linhaetiqueta, colunaetiqueta, larguraetiqueta;

    // The help file AbreBanco points the help menu at.
    QString arquivoajuda;

    // True when the value reads as "PÚBLICO" in upper case, whoever wrote it last.
    bool escolaPublica() const { return tipoescola.toUpper() == QStringLiteral("PÚBLICO"); }
};

extern Globais g;

// Back to the start values of a run (tests start every case from here).
void reiniciaGlobais();
