// The people in name order, as the windows that list everybody by name show them.
#pragma once

#include <QString>
#include <QStringList>

// The person pick-list item: the name padded to 50 characters and one blank (one blank after a
// longer name), then the registration number, always the last 11 characters.
QString ItemDaLista(const QString &nome, const QString &matricula);

// The item of every person of `pessoal` (or only the students: numbers that begin with "A") in name
// order, equal names in the order they were added. Read from the index on (nome, matrícula) alone:
// the people's rows themselves are wide, and going through them costs a page per few people.
QStringList ItensPorNome(bool soAlunos);
