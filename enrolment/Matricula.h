// Registration numbers: the next free one of a letter and year, whether a number is still held,
// and the rules of the enrolment dialog's year and number boxes.
#pragma once

#include <QString>
#include <optional>

namespace matricula {

// The last sequence number a letter and year can hold.
constexpr int ultimoNumero = 99999;

// The first sequence number (1 to 99999) of `letraAno` ("A2024") that no table holds; 0 when every
// one is taken. Each table is read once, over the numbers of that letter and year only.
int ProximaLivre(const QString &letraAno);

// Where a whole registration number is still held: nowhere, in the archive, or in any other table
// (people, grades, payments, slips, cash book, month tables, transcripts and diplomas).
enum class Uso { Livre, Morto, Outra };
Uso UsoDe(const QString &numero);

// Five digits of `n`, zeros in front.
QString CincoDigitos(int n);
// A number box of 1 to 4 characters (without surrounding blanks) gets zeros in front until it has five.
QString CompletaNumero(const QString &texto);
// The year box as it is left: 1 to 4 characters lose the first (taken for the letter) and get
// zeros in front up to four; a text that then begins with a digit gets the kind letter.
// Empty means the box is to keep the focus.
QString NormalizaAno(const QString &texto, bool aluno);
// The year box rebuilt after a search while the operator had clicked into it.
QString AnoClicado(const QString &texto, QChar letra);

// A refused "&Confirmar": the message, its icon and the box to go back to ("" = leave the focus).
struct Recusa {
    QString mensagem;
    int icone = 0;
    QString foco;
};
// The checks of "&Confirmar" up to the year (steps 1 to 4 and 6); the number box as typed.
std::optional<Recusa> ChecaAnoNumero(bool aluno, bool funcionario, const QString &ano, const QString &numero, int anoAtual);

} // namespace matricula
