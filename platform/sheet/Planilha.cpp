#include "platform/sheet/Planilha.h"

#include "platform/ui/Arquivos.h"

#include <QDateTime>
#include <QFile>

#include <cmath>
#include <cstring>
#include <map>

// The workbook is read by this file itself rather than through a library that builds the whole
// declared grid of a sheet: a 5 KB file may declare 65,536 rows by 256 columns, and only the
// columns the caller asks for, up to the last row that holds a value in them, are worth memory.
// The container is the compound file of the .xls format; inside its "Workbook" stream, the BIFF8
// records of the shared strings, the number formats and the one worksheet asked for.

namespace sheet {

namespace {

// A damaged or foreign file: every read is bounded and ends here when the data runs out.
struct Danificado {};

quint16 le16(const char *p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }
quint32 le32(const char *p) { return quint32(le16(p)) | quint32(le16(p + 2)) << 16; }

// ---- compound file

class Composto {
public:
    explicit Composto(const QByteArray &d) : d_(d)
    {
        static const char assinatura[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        if (d_.size() < 512 || std::memcmp(d_.constData(), assinatura, 8) != 0)
            throw Danificado{};
        const quint16 deslocamento = le16(d_.constData() + 0x1E);
        if (deslocamento != 9 && deslocamento != 12)
            throw Danificado{};
        setor_ = 1 << deslocamento;
        miniSetor_ = 1 << qBound(0, int(le16(d_.constData() + 0x20)), 12);
        corteMini_ = le32(d_.constData() + 0x38);
        const qint64 setores = d_.size() / setor_;   // whole sectors the file holds, its header aside

        // The allocation table's sectors: 109 named in the header, the rest in a chain of lists.
        std::vector<quint32> setoresFat;
        auto anota = [&](quint32 s) {
            if (s < quint32(setores))
                setoresFat.push_back(s);
        };
        for (int i = 0; i < 109; ++i)
            anota(le32(d_.constData() + 0x4C + 4 * i));
        quint32 lista = le32(d_.constData() + 0x44);
        for (qint64 voltas = 0; lista < quint32(setores) && voltas < setores; ++voltas) {
            const char *s = setorEm(lista);
            for (int i = 0; i < setor_ / 4 - 1; ++i)
                anota(le32(s + 4 * i));
            lista = le32(s + setor_ - 4);
        }
        for (quint32 s : setoresFat) {
            const char *p = setorEm(s);
            for (int i = 0; i < setor_ / 4; ++i)
                fat_.push_back(le32(p + 4 * i));
            if (qint64(fat_.size()) > setores + setor_)
                break;
        }

        const QByteArray diretorio = cadeia(le32(d_.constData() + 0x30), -1);
        for (int e = 0; (e + 1) * 128 <= diretorio.size(); ++e) {
            const char *p = diretorio.constData() + e * 128;
            const int bytesNome = qMin(int(le16(p + 0x40)), 64);
            const quint8 tipo = quint8(p[0x42]);
            QString nome;
            for (int i = 0; i + 1 < bytesNome; i += 2) {
                const char16_t c = le16(p + i);
                if (c == 0)
                    break;
                nome += QChar(c);
            }
            Entrada x{nome, tipo, le32(p + 0x74), le32(p + 0x78)};
            if (tipo == 5 && raiz_.tipo == 0)
                raiz_ = x;
            entradas_.push_back(x);
        }
        const quint32 miniFat = le32(d_.constData() + 0x3C);
        if (miniFat < quint32(setores)) {
            const QByteArray m = cadeia(miniFat, -1);
            for (int i = 0; i + 4 <= m.size(); i += 4)
                miniFat_.push_back(le32(m.constData() + i));
        }
    }

    // The stream of that name (compared without case) in the file; throws when there is none.
    QByteArray fluxo(const QString &nome) const
    {
        for (const Entrada &e : entradas_) {
            if (e.tipo != 2 || e.nome.compare(nome, Qt::CaseInsensitive) != 0)
                continue;
            if (e.tamanho >= corteMini_)
                return cadeia(e.inicio, e.tamanho);
            // A small stream lives in the mini stream, kept in the root entry's chain.
            const QByteArray mini = cadeia(raiz_.inicio, raiz_.tamanho);
            QByteArray r;
            quint32 s = e.inicio;
            for (size_t voltas = 0; qint64(r.size()) < qint64(e.tamanho) && voltas <= miniFat_.size(); ++voltas) {
                if (s >= miniFat_.size() || qint64(s + 1) * miniSetor_ > mini.size())
                    throw Danificado{};
                r.append(mini.constData() + qint64(s) * miniSetor_, miniSetor_);
                s = miniFat_[s];
            }
            if (qint64(r.size()) < qint64(e.tamanho))
                throw Danificado{};
            r.truncate(qsizetype(e.tamanho));
            return r;
        }
        throw Danificado{};
    }

private:
    struct Entrada {
        QString nome;
        quint8 tipo = 0;
        quint32 inicio = 0, tamanho = 0;
    };

    const char *setorEm(quint32 s) const
    {
        const qint64 inicio = qint64(s + 1) * setor_;
        if (inicio + setor_ > d_.size())
            throw Danificado{};
        return d_.constData() + inicio;
    }

    // The sectors chained from `inicio`, cut to `tamanho` bytes (-1: the whole chain). A chain that
    // loops or leaves the file is damage.
    QByteArray cadeia(quint32 inicio, qint64 tamanho) const
    {
        QByteArray r;
        quint32 s = inicio;
        for (size_t voltas = 0; s < fat_.size() && (tamanho < 0 || r.size() < tamanho); ++voltas) {
            if (voltas > fat_.size())
                throw Danificado{};
            r.append(setorEm(s), setor_);
            s = fat_[s];
        }
        if (tamanho >= 0) {
            if (r.size() < tamanho)
                throw Danificado{};
            r.truncate(qsizetype(tamanho));
        }
        return r;
    }

    const QByteArray &d_;
    int setor_ = 512, miniSetor_ = 64;
    quint32 corteMini_ = 4096;
    std::vector<quint32> fat_, miniFat_;
    std::vector<Entrada> entradas_;
    Entrada raiz_;
};

// ---- records

// One record's data and that of the CONTINUE records after it, read as one run of bytes except
// for text, whose characters take a fresh width flag at the start of each continuation.
class Registro {
public:
    void inicia(const char *p, int n)
    {
        partes_.clear();
        partes_.push_back({p, n});
        parte_ = 0;
        pos_ = 0;
    }
    void continua(const char *p, int n) { partes_.push_back({p, n}); }

    quint8 u8()
    {
        char c;
        le(&c, 1);
        return quint8(c);
    }
    quint16 u16()
    {
        char c[2];
        le(c, 2);
        return le16(c);
    }
    quint32 u32()
    {
        char c[4];
        le(c, 4);
        return le32(c);
    }
    double f64()
    {
        char c[8];
        le(c, 8);
        quint64 b = quint64(le32(c)) | quint64(le32(c + 4)) << 32;
        double v;
        std::memcpy(&v, &b, 8);
        return v;
    }
    void salta(qint64 n)
    {
        while (n > 0) {
            ajusta();
            const qint64 k = qMin<qint64>(n, partes_[parte_].n - pos_);
            pos_ += int(k);
            n -= k;
        }
    }

    // A text of `cch` characters after its flags byte (the string header is the caller's).
    QString texto(int cch, quint8 flags)
    {
        QString r;
        r.reserve(cch);
        bool largo = flags & 0x01;
        while (r.size() < cch) {
            if (pos_ >= partes_[parte_].n) {
                // The characters go on in the next record, which opens with its own width flag.
                if (parte_ + 1 >= partes_.size())
                    throw Danificado{};
                ++parte_;
                pos_ = 0;
                largo = u8() & 0x01;
                continue;
            }
            if (largo) {
                r += QChar(char16_t(u16()));
            } else {
                r += QChar(char16_t(u8()));
            }
        }
        return r;
    }

    // An XLUnicodeString: count, flags, characters, and the rich-text and phonetic runs skipped.
    QString textoUnicode(bool contagemLarga = true)
    {
        const int cch = contagemLarga ? u16() : u8();
        const quint8 flags = u8();
        const int runs = (flags & 0x08) ? u16() : 0;
        const quint32 extra = (flags & 0x04) ? u32() : 0;
        QString r = texto(cch, flags);
        salta(qint64(runs) * 4 + extra);
        return r;
    }

private:
    struct Parte {
        const char *p;
        int n;
    };
    void ajusta()
    {
        while (pos_ >= partes_[parte_].n) {
            if (parte_ + 1 >= partes_.size())
                throw Danificado{};
            ++parte_;
            pos_ = 0;
        }
    }
    void le(char *dest, int n)
    {
        for (int i = 0; i < n; ++i) {
            ajusta();
            dest[i] = partes_[parte_].p[pos_++];
        }
    }

    std::vector<Parte> partes_;
    size_t parte_ = 0;
    int pos_ = 0;
};

enum : quint16 {
    rBOF = 0x0809, rEOF = 0x000A, rCONTINUE = 0x003C, rFILEPASS = 0x002F, rDATEMODE = 0x0022,
    rFORMAT = 0x041E, rXF = 0x00E0, rBOUNDSHEET = 0x0085, rSST = 0x00FC, rLABELSST = 0x00FD,
    rLABEL = 0x0204, rRSTRING = 0x00D6, rNUMBER = 0x0203, rRK = 0x027E, rMULRK = 0x00BD,
    rFORMULA = 0x0006, rSTRING = 0x0207, rBOOLERR = 0x0205,
};

// Walks the records of a stream from `inicio`, each with its continuations.
class Registros {
public:
    Registros(const QByteArray &s, qint64 inicio) : s_(s), pos_(inicio) {}

    // The next record; false at the stream's end.
    bool proximo()
    {
        if (pos_ + 4 > s_.size())
            return false;
        tipo = le16(s_.constData() + pos_);
        const int n = le16(s_.constData() + pos_ + 2);
        if (pos_ + 4 + n > s_.size())
            throw Danificado{};
        r.inicia(s_.constData() + pos_ + 4, n);
        tamanho = n;
        pos_ += 4 + n;
        while (pos_ + 4 <= s_.size() && le16(s_.constData() + pos_) == rCONTINUE) {
            const int m = le16(s_.constData() + pos_ + 2);
            if (pos_ + 4 + m > s_.size())
                throw Danificado{};
            r.continua(s_.constData() + pos_ + 4, m);
            pos_ += 4 + m;
        }
        return true;
    }

    quint16 tipo = 0;
    int tamanho = 0;
    Registro r;

private:
    const QByteArray &s_;
    qint64 pos_;
};

// A number format that shows a date: the built-in date formats, or a format of the workbook's own
// with a day or a year in it (outside quoted text, escapes and [colour] parts).
bool formatoDeData(int id, const std::map<int, QString> &formatos)
{
    if ((id >= 14 && id <= 17) || id == 22)
        return true;
    const auto f = formatos.find(id);
    if (f == formatos.end())
        return false;
    bool aspas = false, colchete = false;
    for (qsizetype i = 0; i < f->second.size(); ++i) {
        const QChar c = f->second[i];
        if (aspas) {
            aspas = c != u'"';
        } else if (colchete) {
            colchete = c != u']';
        } else if (c == u'"') {
            aspas = true;
        } else if (c == u'[') {
            colchete = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c.toLower() == u'd' || c.toLower() == u'y') {
            return true;
        }
    }
    return false;
}

// The day a date serial stands for; a serial that names no day (below 1, the 29th of February
// 1900 that never was, past the year 9999) is no date and stays a number. The 1904 system counts
// 1,462 days fewer to the same day: its 31/12/9999 is 2,957,003.
dao::Variant data(double serial, bool de1904)
{
    const double depoisDe9999 = de1904 ? 2958466 - 1462 : 2958466;
    if (!std::isfinite(serial) || serial < (de1904 ? 0 : 1) || serial >= depoisDe9999) return dao::Variant(serial);
    const qint64 dias = qint64(std::floor(serial));
    QDate d;
    if (de1904)
        d = QDate(1904, 1, 1).addDays(dias);
    else if (dias < 60)
        d = QDate(1899, 12, 31).addDays(dias);
    else if (dias == 60)
        return dao::Variant(serial);
    else
        d = QDate(1899, 12, 30).addDays(dias);
    const int ms = int(std::lround((serial - double(dias)) * 86400000.0));
    return dao::Variant(QDateTime(d, QTime(0, 0).addMSecs(qMin(ms, 86399999))));
}

double rk(quint32 v)
{
    double r;
    if (v & 0x02) {
        r = double(qint32(v) >> 2);
    } else {
        const quint64 b = quint64(v & 0xFFFFFFFCu) << 32;
        std::memcpy(&r, &b, 8);
    }
    return (v & 0x01) ? r / 100 : r;
}

struct Livro {
    bool de1904 = false;
    std::map<int, QString> formatos;
    std::vector<quint16> xfs;       // the number format of each cell style
    std::vector<QString> textos;    // the shared strings: a cell shares its QString's data
    struct Folha {
        QString nome;
        quint32 inicio;
    };
    std::vector<Folha> folhas;

    dao::Variant numero(double v, quint16 xf) const
    {
        if (xf < xfs.size() && formatoDeData(xfs[xf], formatos))
            return data(v, de1904);
        // A whole number in range reads as one, as a typed count or code would.
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 2147483648.0)
            return dao::Variant(qint64(v));
        return dao::Variant(v);
    }
};

Livro leGlobais(const QByteArray &s)
{
    Livro l;
    Registros g(s, 0);
    if (!g.proximo() || g.tipo != rBOF || g.r.u16() != 0x0600)
        throw Danificado{};
    while (g.proximo()) {
        switch (g.tipo) {
        case rEOF:
            return l;
        case rFILEPASS:
            throw Danificado{};   // a workbook with a password: nothing readable without it
        case rDATEMODE:
            l.de1904 = g.r.u16() == 1;
            break;
        case rFORMAT: {
            const int id = g.r.u16();
            l.formatos[id] = g.r.textoUnicode();
            break;
        }
        case rXF:
            g.r.salta(2);
            l.xfs.push_back(g.r.u16());
            break;
        case rBOUNDSHEET: {
            const quint32 inicio = g.r.u32();
            g.r.salta(2);
            l.folhas.push_back({g.r.textoUnicode(false), inicio});
            break;
        }
        case rSST: {
            g.r.salta(4);
            const quint32 unicos = g.r.u32();
            // The declared count is only a claim: the strings are read while data lasts.
            for (quint32 i = 0; i < unicos; ++i) {
                try {
                    l.textos.push_back(g.r.textoUnicode());
                } catch (const Danificado &) {
                    break;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    throw Danificado{};
}

} // namespace

Planilha Planilha::abre(const QString &caminho, const QString &folha, int colunas)
{
    // A pipe or a device in the workbook's place would never end the open or the read.
    QFile f;
    if (!ui::abreArquivoComum(caminho, f)) throw ErroPlanilha(ErroPlanilha::NaoAbre, caminho);
    const QByteArray arquivo = f.readAll();
    f.close();
    Planilha r;
    try {
        const QByteArray livro = Composto(arquivo).fluxo(QStringLiteral("Workbook"));
        const Livro l = leGlobais(livro);
        const Livro::Folha *achada = nullptr;
        for (const Livro::Folha &x : l.folhas)
            if (!achada && x.nome.compare(folha, Qt::CaseInsensitive) == 0)
                achada = &x;
        if (!achada)
            throw ErroPlanilha(ErroPlanilha::SemFolha, folha);

        Registros c(livro, achada->inicio);
        if (!c.proximo() || c.tipo != rBOF)
            throw Danificado{};
        // The rows below the title row (row 0), up to the last one with a value in the columns read.
        auto poe = [&](int linha, int coluna, const dao::Variant &v) {
            if (linha < 1 || coluna >= colunas || v.isNull())
                return;
            if (size_t(linha) > r.linhas_.size())
                r.linhas_.resize(size_t(linha), std::vector<dao::Variant>(size_t(colunas), dao::Variant::null()));
            r.linhas_[size_t(linha - 1)][size_t(coluna)] = v;
        };
        auto textoDe = [](const QString &t) { return t.isEmpty() ? dao::Variant::null() : dao::Variant(t); };
        int formulaLinha = -1, formulaColuna = -1;   // a text formula's result comes in the next STRING
        bool fim = false;
        while (!fim && c.proximo()) {
            Registro &x = c.r;
            const quint16 tipo = c.tipo;
            if (tipo == rEOF) {
                fim = true;
                continue;
            }
            if (tipo == rSTRING) {
                if (formulaLinha >= 0)
                    poe(formulaLinha, formulaColuna, textoDe(x.textoUnicode()));
                formulaLinha = -1;
                continue;
            }
            if (tipo != rLABELSST && tipo != rLABEL && tipo != rRSTRING && tipo != rNUMBER && tipo != rRK
                && tipo != rMULRK && tipo != rFORMULA && tipo != rBOOLERR)
                continue;
            const int linha = x.u16();
            const int coluna = x.u16();
            if (coluna >= colunas && tipo != rMULRK)
                continue;
            switch (tipo) {
            case rLABELSST: {
                x.salta(2);
                const quint32 i = x.u32();
                if (i < l.textos.size())
                    poe(linha, coluna, textoDe(l.textos[i]));
                break;
            }
            case rLABEL:
            case rRSTRING:
                x.salta(2);
                poe(linha, coluna, textoDe(x.textoUnicode()));
                break;
            case rNUMBER: {
                const quint16 xf = x.u16();
                poe(linha, coluna, l.numero(x.f64(), xf));
                break;
            }
            case rRK: {
                const quint16 xf = x.u16();
                poe(linha, coluna, l.numero(rk(x.u32()), xf));
                break;
            }
            case rMULRK:
                for (int k = 0; coluna + k < colunas && 4 + 6 * (k + 1) <= c.tamanho - 2; ++k) {
                    const quint16 xf = x.u16();
                    poe(linha, coluna + k, l.numero(rk(x.u32()), xf));
                }
                break;
            case rFORMULA: {
                const quint16 xf = x.u16();
                char b[8];
                for (char &y : b)
                    y = char(x.u8());
                if (quint8(b[6]) == 0xFF && quint8(b[7]) == 0xFF) {
                    if (b[0] == 0)
                        formulaLinha = linha, formulaColuna = coluna;
                    else if (b[0] == 1)
                        poe(linha, coluna, dao::Variant(qint64(b[2] != 0)));
                } else {
                    double v;
                    std::memcpy(&v, b, 8);
                    poe(linha, coluna, l.numero(v, xf));
                }
                break;
            }
            case rBOOLERR: {
                x.salta(2);
                const quint8 valor = x.u8();
                if (x.u8() == 0)
                    poe(linha, coluna, dao::Variant(qint64(valor != 0)));
                break;
            }
            default:
                break;
            }
        }
        if (!fim)
            throw Danificado{};
    } catch (const Danificado &) {
        throw ErroPlanilha(ErroPlanilha::NaoAbre, caminho);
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
