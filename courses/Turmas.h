// What the class windows do without needing a widget: the class form's checks and save, the
// class list, the class change and the recovery from the archive of the class chooser, counting,
// archiving and renumbering the people of a class.
#pragma once

#include "platform/dao/Variant.h"

#include <QString>
#include <QStringList>

namespace turmas {

// The number the leading characters of a box form, as the boxes are read: blanks first are
// skipped, a sign is taken, then digits; an empty or non-numeric text gives 0.
qint64 valorNumerico(const QString &texto);

// The class form's boxes, as typed.
struct DadosTurma {
    QString turma, turno, curso, serie, maximo, matriculado;
};

// A refused check: the message, whether it is critical (icon and title "Atenção") or plain, and the
// control that gets the focus. An empty message means the checks passed.
struct Recusa {
    QString mensagem;
    bool critica = false;
    QString foco;
    bool recusada() const { return !mensagem.isEmpty(); }
};

// The checks the class form makes before it reopens the database: the grade's length, the name.
Recusa checaAntesDeReabrir(const DadosTurma &d);
// The checks after it: shift, capacity, course, grade, headcount, capacity against headcount and
// its bounds (10 to 150), in this order.
Recusa checaDados(const DadosTurma &d);

enum class Gravacao { Gravada, JaCadastrada, NaoEncontrada };
// Adds (edicao false) or changes (edicao true) the class row with the trimmed boxes, the grade in
// capitals, in one transaction. The headcount is never written. A new name already stored, or a
// changed name no longer stored, writes nothing.
Gravacao gravaTurma(const DadosTurma &d, bool edicao);

// Every class name, in name order.
QStringList nomesTurmas();

// The class change of a person: the person's class, course, grade and shift, one place off the old
// class and one on the new one, in one transaction. False (nothing written) when the person is not
// stored.
struct TrocaTurma {
    QString matricula, turmaNova, curso, serie, turno, turmaVelha;
};
bool trocaTurma(const TrocaTurma &t);

// The archived person's class as stored (Null when it has none); false when the archive holds no row
// under the number.
bool turmaNoArquivo(const QString &matricula, dao::Variant &turma);

// Brings an archived person back into a class: a new people row (class, course, grade and shift
// given, active, the personal and payer data of the archive), a place in the class for a student,
// and the archive row removed, in one transaction. False, with nothing changed, when the archive row
// is gone by the time it is to be removed.
struct Recuperacao {
    QString matriculamorto, turma, curso, serie, turno;
};
bool recuperaDoArquivo(const Recuperacao &r);

// The people whose class, trimmed, is the class `turma`.
qint64 pessoasDaTurma(const QString &turma);

// "Existe 1 aluno matriculado nesta turma." or "Existe 2 alunos matriculados nesta turma.".
QString existemAlunos(qint64 quantos);

// Moves every person of the class into the archive and sets the class's headcount to 0, in one
// transaction. Returns how many were moved.
int arquivaTurma(const QString &turma);

// The diary number of the n-th person of a class: "01" to "09", then "10", "11" ...
QString numeroDiario(int n);
// Numbers the people of the class 1, 2, 3 ... in name order, in one transaction; returns how many.
int renumeraDiario(const QString &turma);

} // namespace turmas
