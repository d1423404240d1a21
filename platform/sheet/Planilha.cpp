#include "platform/sheet/Planilha.h"

#include <QDateTime>
#include <QFile>
#include <freexl.h>

namespace sheet {

namespace {

struct Pasta {
    const void *h = nullptr;
    ~Pasta() { if (h) freexl_close(h); }
};

dao::Variant valor(const FreeXL_CellValue &c)
{
    switch (c.type) {
    case FREEXL_CELL_INT:
        return dao::Variant(c.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return dao::Variant(c.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: {
        const QString t = QString::fromUtf8(c.value.text_value);
        return t.isEmpty() ? dao::Variant::null() : dao::Variant(t);
    }
    case FREEXL_CELL_DATE:
        return dao::Variant(QDateTime(QDate::fromString(QString::fromLatin1(c.value.text_value), Qt::ISODate), QTime(0, 0)));
    case FREEXL_CELL_DATETIME:
        return dao::Variant(QDateTime::fromString(QString::fromLatin1(c.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case FREEXL_CELL_TIME:
        return dao::Variant(QString::fromLatin1(c.value.text_value));
    default:
        return dao::Variant::null();
    }
}

} // namespace

Planilha Planilha::abre(const QString &caminho, const QString &folha)
{
    Pasta p;
    const QByteArray nome = QFile::encodeName(caminho);
    if (freexl_open(nome.constData(), &p.h) != FREEXL_OK)
        throw ErroPlanilha(ErroPlanilha::NaoAbre, caminho);
    unsigned int folhas = 0;
    if (freexl_get_info(p.h, FREEXL_BIFF_SHEET_COUNT, &folhas) != FREEXL_OK)
        throw ErroPlanilha(ErroPlanilha::NaoAbre, caminho);
    int achada = -1;
    for (unsigned int i = 0; i < folhas && achada < 0; ++i) {
        const char *n = nullptr;
        if (freexl_get_worksheet_name(p.h, (unsigned short)i, &n) == FREEXL_OK && n
            && QString::fromUtf8(n).compare(folha, Qt::CaseInsensitive) == 0)
            achada = int(i);
    }
    if (achada < 0)
        throw ErroPlanilha(ErroPlanilha::SemFolha, folha);
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    if (freexl_select_active_worksheet(p.h, (unsigned short)achada) != FREEXL_OK
        || freexl_worksheet_dimensions(p.h, &linhas, &colunas) != FREEXL_OK)
        throw ErroPlanilha(ErroPlanilha::NaoAbre, caminho);
    Planilha r;
    // The first row holds the column titles.
    for (unsigned int l = 1; l < linhas; ++l) {
        std::vector<dao::Variant> linha(colunas);
        for (unsigned short c = 0; c < colunas; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(p.h, l, c, &v) != FREEXL_OK)
                throw ErroPlanilha(ErroPlanilha::NaoAbre, caminho);
            linha[c] = valor(v);
        }
        r.linhas_.push_back(std::move(linha));
    }
    return r;
}

dao::Variant Planilha::celula(int linha, int coluna) const
{
    if (linha < 0 || linha >= int(linhas_.size()) || coluna < 0 || coluna >= int(linhas_[size_t(linha)].size()))
        return dao::Variant::null();
    return linhas_[size_t(linha)][size_t(coluna)];
}

dao::Variant Planilha::celula(int coluna) const { return celula(atual_, coluna); }

} // namespace sheet
