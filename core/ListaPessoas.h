// The people in name order, as the windows that list everybody by name show them.
#pragma once

#include <QString>
#include <vector>

struct PessoaDaLista {
    QString nome;
    QString matricula;
};

// Every person of `pessoal` (or only the students: numbers that begin with "A") in name order, equal
// names in the order they were added. Read from the index on (nome, matrícula) alone: the people's
// rows themselves are wide, and going through them costs a page per few people.
std::vector<PessoaDaLista> PessoasPorNome(bool soAlunos);
