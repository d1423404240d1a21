// One worksheet of an .xls workbook in memory: the rows below its title row, in the columns asked
// for, up to the last row that holds a value in them, with a cursor over them (before the first,
// on a row, after the last) and cells by column position. Memory follows what the sheet holds,
// not the size it declares.
//
//     sheet::Planilha p = sheet::Planilha::abre(caminho, u"Plan1");   // raises ErroPlanilha
//     for (p.moveFirst(); !p.eof(); p.moveNext())
//         QString nome = p.celula(0).toString();
#pragma once

#include "platform/dao/Variant.h"

#include <QString>
#include <stdexcept>
#include <vector>

namespace sheet {

class ErroPlanilha : public std::runtime_error {
public:
    enum Motivo { NaoAbre, SemFolha };
    ErroPlanilha(Motivo m, const QString &texto) : std::runtime_error(texto.toStdString()), motivo(m) {}
    Motivo motivo;
};

class Planilha {
public:
    Planilha() = default;

    // Reads the first `colunas` columns of the worksheet `folha` (its name compared without case)
    // of the workbook at `caminho` (an Excel 97 or later .xls). NaoAbre: no regular file (never
    // opened), not a workbook this reader knows, protected by a password, or damaged; SemFolha: no
    // worksheet of that name.
    static Planilha abre(const QString &caminho, const QString &folha, int colunas = 2);

    // Rows below the title row.
    int recordCount() const { return int(linhas_.size()); }
    bool bof() const { return atual_ < 0 || linhas_.empty(); }
    bool eof() const { return atual_ >= int(linhas_.size()) || linhas_.empty(); }
    void moveFirst() { atual_ = 0; }
    void moveLast() { atual_ = int(linhas_.size()) - 1; }
    void moveNext() { if (atual_ < int(linhas_.size())) ++atual_; }
    void movePrevious() { if (atual_ >= 0) --atual_; }
    int posicao() const { return atual_; }

    // The cell of the current row in column `coluna` (0 the first): text, a whole number, a
    // number, a date (QDateTime; a number in a date format that names no day stays a number) or
    // Null for an empty cell or one outside the columns read.
    dao::Variant celula(int coluna) const;
    dao::Variant celula(int linha, int coluna) const;

private:
    std::vector<std::vector<dao::Variant>> linhas_;
    int atual_ = 0;
};

} // namespace sheet
