/*
 * Reads and edits INI text as the toolkit writes it, keeping every byte it does not change. le
 * splits the text into lines, each kept raw beside its decoded name and value, and groups them
 * into sections in file order; lines before any header, and any "[General]" section, have the
 * empty section name. texto joins the byte-order mark and the raw lines back, so unchanged text
 * comes out byte for byte. Keys are "section/name", and where a name repeats, the last line is the
 * one read and rewritten.
 */
#include "ArquivoIni.h"

namespace ui {

namespace {

struct LinhaLida {
    QByteArray bruta;      // with its end
    QByteArray conteudo;   // what is read of it: no end, no comment
};

// The lines as the toolkit reads them: a line ends at a line break outside quotes and not escaped
// by a backslash; a ';' at its start makes it a comment, and elsewhere outside quotes ends what is
// read of it (the rest of the line is ignored).
QList<LinhaLida> divideLinhas(const QByteArray &t)
{
    QList<LinhaLida> r;
    const qsizetype n = t.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype inicio = i;
        qsizetype fimConteudo = -1;
        bool aspas = false;
        while (i < n) {
            const char c = t[i];
            // Outside a comment a backslash carries the next byte with it, so an escaped quote or
            // break neither toggles the quotes nor ends the line; qMin keeps a final backslash
            // inside the text.
            if (fimConteudo < 0 && c == '\\') {
                i = qMin(n, i + 2);
                continue;
            }
            // Inside quotes a break continues the line, so a="x, a break, then y" is one line;
            // once a ';' has started a comment, quotes no longer count.
            if ((c == '\n' || c == '\r') && (!aspas || fimConteudo >= 0)) break;
            if (fimConteudo < 0) {
                if (c == '"') aspas = !aspas;
                else if (c == ';' && !aspas) fimConteudo = i;
            }
            ++i;
        }
        // With no comment, what is read runs up to the break.
        if (fimConteudo < 0) fimConteudo = i;
        qsizetype fim = i;
        if (fim < n) {
            const char c = t[fim++];
            // \n, \r, \r\n and \n\r all end a line.
            if (fim < n && (t[fim] == '\n' || t[fim] == '\r') && t[fim] != c) ++fim;
        }
        r.append({t.mid(inicio, fim - inicio), t.mid(inicio, fimConteudo - inicio)});
        i = fim;
    }
    return r;
}

int valorHex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A name as the toolkit spells it in the file: '\' for '/', %XX and %UXXXX for other characters.
QString nomeLido(const QByteArray &b)
{
    QString r;
    for (qsizetype i = 0; i < b.size(); ++i) {
        const char c = b[i];
        if (c == '\\') {
            r += u'/';
            continue;
        }
        if (c == '%') {
            // %U takes four hex digits as one UTF-16 unit and a plain % takes two as a Latin-1
            // code; a short or non-hex escape, such as a final "%4", keeps the '%' as a plain
            // character.
            const bool unicode = i + 1 < b.size() && b[i + 1] == 'U';
            const qsizetype inicio = i + (unicode ? 2 : 1), digitos = unicode ? 4 : 2;
            int v = 0;
            bool ok = inicio + digitos <= b.size();
            for (qsizetype j = 0; ok && j < digitos; ++j) {
                const int h = valorHex(b[inicio + j]);
                ok = h >= 0;
                v = v * 16 + h;
            }
            if (ok) {
                r += QChar(char16_t(v));
                i = inicio + digitos - 1;
                continue;
            }
        }
        // Other bytes become one character each, so a multi-byte UTF-8 name comes out as several
        // Latin-1 characters.
        r += QLatin1Char(c);
    }
    return r;
}

QByteArray nomeEscrito(const QString &nome)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray r;
    for (const QChar qc : nome) {
        const char16_t c = qc.unicode();
        // Letters, digits, '_', '-' and '.' stay as they are; other codes up to 0xFF become %XX (a
        // space is "%20"), and higher ones become %U with four digits, which nomeLido reads back.
        if (c == u'/') r += '\\';
        else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                 c == u'-' || c == u'.')
            r += char(c);
        else if (c <= 0xFF) r += QByteArray("%") + hex[c / 16] + hex[c % 16];
        else r += QByteArray("%U") + hex[(c >> 12) & 15] + hex[(c >> 8) & 15] + hex[(c >> 4) & 15] + hex[c & 15];
    }
    return r;
}

// A value as the toolkit reads it: spaces before it skipped, trailing spaces cut unless quoted,
// quotes joining, C escapes (\n, \", \\, \xHH..., octal), UTF-8 text. A comma outside quotes is kept
// as it is (the toolkit would make a list of the parts). "@@..." stands for "@...".
QString valorLido(const QByteArray &b)
{
    QString r;
    QByteArray texto;   // plain bytes not yet decoded
    // Plain bytes are decoded as UTF-8 in one run, so a multi-byte character is never split; each
    // escape or quote flushes them first.
    auto decodifica = [&] {
        r += QString::fromUtf8(texto);
        texto.clear();
    };
    qsizetype i = 0;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\t')) ++i;
    bool aspas = false, citado = false;
    qsizetype corte = 0;   // trailing spaces are cut back to here, not past an escape or a quote
    while (i < b.size()) {
        const char c = b[i];
        if (c == '\\') {
            decodifica();
            ++i;
            if (i >= b.size()) break;
            const char e = b[i++];
            static const char codigos[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                              {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            bool feito = false;
            for (const auto &cod : codigos)
                if (e == cod[0]) {
                    r += QLatin1Char(cod[1]);
                    feito = true;
                }
            // \x reads every hex digit that follows and keeps the low 16 bits; "\x" with no digit
            // adds nothing.
            if (!feito && e == 'x') {
                uint v = 0;
                const qsizetype antes = i;
                while (i < b.size() && valorHex(b[i]) >= 0) v = v * 16 + uint(valorHex(b[i++]));
                if (i > antes) r += QChar(char16_t(v));
            } else if (!feito && e >= '0' && e <= '7') {
                uint v = uint(e - '0');
                while (i < b.size() && b[i] >= '0' && b[i] <= '7') v = v * 8 + uint(b[i++] - '0');
                r += QChar(char16_t(v));
            } else if (!feito && (e == '\n' || e == '\r')) {
                if (i < b.size() && (b[i] == '\n' || b[i] == '\r') && b[i] != e) ++i;
            }
            corte = r.size();
            continue;
        }
        if (c == '"') {
            decodifica();
            ++i;
            citado = true;
            aspas = !aspas;
            if (!aspas)
                while (i < b.size() && (b[i] == ' ' || b[i] == '\t')) ++i;
            corte = r.size();
            continue;
        }
        texto += c;
        ++i;
    }
    decodifica();
    // Blanks are cut only in a value with no quote at all, and only back to the last escape: the
    // bytes a, \, t, space give "a" and a tab.
    if (!citado) {
        qsizetype fim = r.size();
        while (fim > corte && (r[fim - 1] == u' ' || r[fim - 1] == u'\t')) --fim;
        r.truncate(fim);
    }
    // Undoes valorEscrito's doubling of a leading '@'.
    if (r.startsWith(QLatin1String("@@"))) r.remove(0, 1);
    return r;
}

QByteArray valorEscrito(const QString &valor)
{
    // A leading '@' is doubled, so "@x" is written "@@x" and valorLido gives "@x" back.
    const QString v = valor.startsWith(u'@') ? u'@' + valor : valor;
    QByteArray r;
    bool aspas = false, hexAntes = false;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char16_t c = v[i].unicode();
        // Any ';', ',' or '=' quotes the whole value, so the reader neither starts a comment nor
        // splits a list there.
        if (c == u';' || c == u',' || c == u'=') aspas = true;
        // A digit right after a \x or \0 escape would be read as part of it.
        if (hexAntes && c < 0x80 && valorHex(char(c)) >= 0) {
            r += "\\x" + QByteArray::number(uint(c), 16);
            continue;
        }
        hexAntes = false;
        switch (c) {
        case u'\0': r += "\\0"; hexAntes = true; break;
        case u'\a': r += "\\a"; break;
        case u'\b': r += "\\b"; break;
        case u'\f': r += "\\f"; break;
        case u'\n': r += "\\n"; break;
        case u'\r': r += "\\r"; break;
        case u'\t': r += "\\t"; break;
        case u'\v': r += "\\v"; break;
        case u'"':
        case u'\\': r += '\\'; r += char(c); break;
        default:
            // Other control codes become lowercase \x escapes, e.g. 0x1B is written \x1b.
            if (c <= 0x1F) {
                r += "\\x" + QByteArray::number(uint(c), 16);
                hexAntes = true;
            } else {
                // A pair of surrogates is one character.
                const bool par = QChar::isHighSurrogate(c) && i + 1 < v.size() && v[i + 1].isLowSurrogate();
                r += v.mid(i, par ? 2 : 1).toUtf8();
                if (par) ++i;
            }
        }
    }
    // The value is also quoted when it starts or ends with a space, which the reader would
    // otherwise skip or cut.
    if (aspas || r.startsWith(' ') || r.endsWith(' ')) r = '"' + r + '"';
    return r;
}

} // namespace

ArquivoIni ArquivoIni::le(const QByteArray &texto)
{
    ArquivoIni ini;
    ini.secoes_.append(Secao{});
    // A UTF-8 byte-order mark is held apart, and texto puts it back.
    static const QByteArray marca = "\xEF\xBB\xBF";
    if (texto.startsWith(marca)) ini.marca_ = marca;
    for (const LinhaLida &l : divideLinhas(texto.mid(ini.marca_.size()))) {
        const QByteArray c = l.conteudo.trimmed();
        // A header's name runs to its first ']', or to the end if there is none; "General" in any
        // case means the unnamed section. Each header opens a new Secao, even for a name seen
        // before.
        if (c.startsWith('[')) {
            const qsizetype fecha = c.indexOf(']');
            QString nome = nomeLido(c.mid(1, fecha < 0 ? -1 : fecha - 1).trimmed());
            if (nome.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) nome.clear();
            ini.secoes_.append(Secao{nome, {Linha{l.bruta, {}, {}}}});
            continue;
        }
        Linha linha{l.bruta, {}, {}};
        // Only a line with '=' before any comment gets a name and value; blank and comment lines
        // stay nameless and are kept for their bytes.
        if (const qsizetype igual = l.conteudo.indexOf('='); igual >= 0) {
            linha.nome = nomeLido(l.conteudo.left(igual).trimmed());
            linha.valor = valorLido(l.conteudo.mid(igual + 1));
        }
        ini.secoes_.last().linhas.append(linha);
    }
    return ini;
}

QByteArray ArquivoIni::texto() const
{
    QByteArray r = marca_;
    for (const Secao &s : secoes_)
        for (const Linha &l : s.linhas) r += l.bruta;
    return r;
}

namespace {
QPair<QString, QString> divideChave(const QString &chave)
{
    // The key splits at the last '/': "A/B/c" is name c of section "A/B", and a key with no '/'
    // belongs to the unnamed section.
    const qsizetype barra = chave.lastIndexOf(u'/');
    return barra < 0 ? qMakePair(QString(), chave) : qMakePair(chave.left(barra), chave.mid(barra + 1));
}
} // namespace

std::optional<QString> ArquivoIni::valor(const QString &chave) const
{
    const QStringList todos = valores(chave);
    return todos.isEmpty() ? std::nullopt : std::optional<QString>(todos.last());
}

QStringList ArquivoIni::valores(const QString &chave) const
{
    const auto [secao, nome] = divideChave(chave);
    QStringList r;
    for (const Secao &s : secoes_)
        if (s.nome == secao)
            for (const Linha &l : s.linhas)
                if (!l.nome.isEmpty() && l.nome == nome) r << l.valor;
    return r;
}

QStringList ArquivoIni::nomes(const QString &secao) const
{
    QStringList r;
    for (const Secao &s : secoes_)
        if (s.nome == secao)
            for (const Linha &l : s.linhas)
                if (!l.nome.isEmpty() && !r.contains(l.nome)) r << l.nome;
    return r;
}

QStringList ArquivoIni::secoes() const
{
    QStringList r;
    for (const Secao &s : secoes_)
        if (!r.contains(s.nome) && (!s.nome.isEmpty() || !s.linhas.isEmpty())) r << s.nome;
    return r;
}

ArquivoIni::Linha *ArquivoIni::achaLinha(const QString &secao, const QString &nome)
{
    Linha *r = nullptr;
    for (Secao &s : secoes_)
        if (s.nome == secao)
            for (Linha &l : s.linhas)
                if (l.nome == nome) r = &l;
    return r;
}

void ArquivoIni::define(const QString &chave, const QString &valor)
{
    const auto [secao, nome] = divideChave(chave);
    const QByteArray linha = nomeEscrito(nome) + '=' + valorEscrito(valor);
    if (Linha *l = achaLinha(secao, nome)) {
        // The last line of the name takes the value and keeps its own end; earlier lines of it go.
        const QByteArray &b = l->bruta;
        qsizetype fim = b.size();
        while (fim > 0 && (b[fim - 1] == '\n' || b[fim - 1] == '\r')) --fim;
        *l = Linha{linha + b.mid(fim), nome, valor};
        // Every other line of the name is removed from each section of that name, so one remains;
        // walking backwards keeps the indices still to visit in place.
        for (Secao &s : secoes_) {
            if (s.nome != secao) continue;
            for (qsizetype i = s.linhas.size() - 1; i >= 0; --i)
                if (s.linhas[i].nome == nome && &s.linhas[i] != l) s.linhas.removeAt(i);
        }
        return;
    }
    // Into the last section of that name, after its last line that is not blank.
    Secao *alvo = nullptr;
    // A key with no section goes into the leading unnamed section, never into a "[General]"
    // section further down.
    for (Secao &s : secoes_)
        if (s.nome == secao && (!secao.isEmpty() || &s == &secoes_.first())) alvo = &s;
    auto terminaLinha = [this] {
        for (auto s = secoes_.rbegin(); s != secoes_.rend(); ++s)
            if (!s->linhas.isEmpty()) {
                QByteArray &b = s->linhas.last().bruta;
                if (!b.endsWith('\n') && !b.endsWith('\r')) b += '\n';
                return;
            }
    };
    terminaLinha();
    // A new section goes at the end, after a blank line unless the text is empty: defining
    // "Janela/x" as "1" on empty text gives "[Janela]\nx=1\n".
    if (!alvo) {
        const bool vazio = texto().size() == marca_.size();
        secoes_.append(Secao{secao, {}});
        alvo = &secoes_.last();
        alvo->linhas.append(Linha{QByteArray(vazio ? "" : "\n") + '[' + nomeEscrito(secao) + "]\n", {}, {}});
    }
    // The new line goes before the section's trailing blank lines, so the blank line that
    // separates it from the next header stays after the new key.
    qsizetype depois = alvo->linhas.size();
    while (depois > 0 && alvo->linhas[depois - 1].bruta.trimmed().isEmpty() && alvo->linhas[depois - 1].nome.isEmpty())
        --depois;
    alvo->linhas.insert(depois, Linha{linha + '\n', nome, valor});
}

void ArquivoIni::remove(const QString &chave)
{
    const auto [secao, nome] = divideChave(chave);
    for (Secao &s : secoes_)
        if (s.nome == secao) s.linhas.removeIf([&](const Linha &l) { return l.nome == nome; });
}

} // namespace ui
