/*
 * Parses report formulas into a flat tree and evaluates that tree against a row. Leitor splits the
 * text into tokens and takes each ?N's bound value as it goes. Analisador descends through or,
 * and, a comparison, + and -, then a term, appending each node to the Formula's nos_ and each
 * distinct field to campos_. Depth is limited both while reading (Nivel) and per node height
 * (novo). liga must map every field to a column before avalia or aceita reads a row, since
 * colunas_ starts at -1. comparacoesIniciais pulls out the leading field-against-constant
 * comparisons, and preenche writes ?N values into the text for display.
 */
#include "Formula.h"

#include "ErroRelatorio.h"

#include "platform/dao/Collation.h"
#include "platform/ui/TextoLimpo.h"

#include <QRegularExpression>
#include <QtNumeric>
#include <functional>
#include <optional>

namespace report {

using dao::Variant;

// Nodes refer to each other by index into nos_, and operands are always appended before the node
// that uses them; -1 marks an unused operand. Only Constante uses valor.
struct Formula::No {
    enum Tipo { Constante, Campo, E, Ou, Compara, Left, Day, Month, Data, Soma, Subtrai } tipo = Constante;
    enum Op { Igual, Diferente, Menor, Maior, MenorIgual, MaiorIgual } op = Igual;
    int a = -1, b = -1, c = -1;   // operands (nodes); for a field, `a` is its place in campos_
    Variant valor;
};

namespace {

// Every parse or evaluation error becomes an ErroRelatorio with errFormula and this prefix.
[[noreturn]] void recusa(const QString &texto)
{
    throw ErroRelatorio(errFormula, QStringLiteral("Erro na fórmula: ") + texto);
}

// A formula comes from a template file as well as from the program: its reading and its evaluation
// recurse once per level, so a formula of thousands of nested parentheses or chained terms would
// overflow the stack. The program's own formulas stay far below both limits.
constexpr qsizetype tamanhoMaximo = 4000;   // characters
constexpr int niveisMaximos = 100;          // nested parentheses and calls; operations chained

[[noreturn]] void complexaDemais()
{
    recusa(QStringLiteral("fórmula complexa demais (mais de %1 níveis)").arg(niveisMaximos));
}

// pos is the offset where the token starts; messages report it counted from 1.
struct Token {
    enum Tipo { Fim, Campo, Texto, Numero, Valor, Nome, Op, Abre, Fecha, Virgula } tipo = Fim;
    QString texto;      // name, operator, or the text of a literal
    NomeCampo campo;
    Variant valor;      // a bound value
    qsizetype pos = 0;
};

// Reads the formula into tokens; ?N takes the N-th value.
class Leitor {
public:
    Leitor(const QString &t, const QList<Variant> &v) : t_(t), v_(v) {}

    // Skips blanks and reads one token at i_. At the end of the text it returns Fim, and again on
    // every further call.
    Token proximo()
    {
        while (i_ < t_.size() && t_[i_].isSpace())
            ++i_;
        Token k;
        k.pos = i_;
        if (i_ >= t_.size())
            return k;
        const QChar ch = t_[i_];
        // The first '.' splits table from field, each trimmed: "{ pessoal . turma }" gives pessoal
        // and turma. No dot, or a dot first or last, is refused.
        if (ch == QLatin1Char('{')) {
            const qsizetype fim = t_.indexOf(QLatin1Char('}'), i_);
            if (fim < 0)
                recusa(QStringLiteral("chave não fechada"));
            const QString dentro = t_.mid(i_ + 1, fim - i_ - 1).trimmed();
            const qsizetype ponto = dentro.indexOf(QLatin1Char('.'));
            if (ponto <= 0 || ponto == dentro.size() - 1)
                recusa(QStringLiteral("campo sem tabela: {") + dentro + QLatin1Char('}'));
            k.tipo = Token::Campo;
            k.campo = {dentro.left(ponto).trimmed(), dentro.mid(ponto + 1).trimmed()};
            i_ = fim + 1;
            return k;
        }
        // A doubled quote inside a literal stands for one quote, so `"a""b"` reads as a"b.
        if (ch == QLatin1Char('"')) {
            QString s;
            ++i_;
            for (;;) {
                if (i_ >= t_.size())
                    recusa(QStringLiteral("aspas não fechadas"));
                if (t_[i_] == QLatin1Char('"')) {
                    if (i_ + 1 < t_.size() && t_[i_ + 1] == QLatin1Char('"')) {
                        s += QLatin1Char('"');
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                s += t_[i_++];
            }
            // A formula's text is a template's own text, drawn as it is: cleaned as a typed one.
            k.tipo = Token::Texto;
            k.valor = ui::semControles(s);
            return k;
        }
        // Only whole numbers are read: "3.5" gives 3, then '.' is refused as an unexpected
        // character. Digits past the qint64 range are refused, not wrapped.
        if (ch.isDigit()) {
            const qsizetype ini = i_;
            while (i_ < t_.size() && t_[i_].isDigit())
                ++i_;
            bool ok = false;
            const qint64 n = t_.mid(ini, i_ - ini).toLongLong(&ok);
            if (!ok)
                recusa(QStringLiteral("número grande demais"));
            k.tipo = Token::Numero;
            k.valor = Variant(static_cast<long long>(n));
            return k;
        }
        // A bare "?" gives 0 and is refused as not given, as is ?3 when only two values were
        // passed.
        if (ch == QLatin1Char('?')) {
            const qsizetype ini = ++i_;
            while (i_ < t_.size() && t_[i_].isDigit())
                ++i_;
            const int n = t_.mid(ini, i_ - ini).toInt();
            if (n < 1 || n > v_.size())
                recusa(QStringLiteral("valor ?") + t_.mid(ini, i_ - ini) + QStringLiteral(" não informado"));
            k.tipo = Token::Valor;
            k.valor = v_[n - 1];
            return k;
        }
        // Names are lower-cased, so AND, And and and all match.
        if (ch.isLetter() || ch == QLatin1Char('_')) {
            const qsizetype ini = i_;
            while (i_ < t_.size() && (t_[i_].isLetterOrNumber() || t_[i_] == QLatin1Char('_')))
                ++i_;
            k.tipo = Token::Nome;
            k.texto = t_.mid(ini, i_ - ini).toLower();
            return k;
        }
        if (ch == QLatin1Char('(') || ch == QLatin1Char(')') || ch == QLatin1Char(',')) {
            ++i_;
            k.tipo = ch == QLatin1Char('(') ? Token::Abre : ch == QLatin1Char(')') ? Token::Fecha : Token::Virgula;
            return k;
        }
        // The two-character operators are tried first, so "<=" is not read as "<" followed by "=".
        for (const char *op : {"<=", ">=", "<>", "=", "<", ">", "+", "-"}) {
            const QString s = QString::fromLatin1(op);
            if (t_.mid(i_, s.size()) == s) {
                i_ += s.size();
                k.tipo = Token::Op;
                k.texto = s;
                return k;
            }
        }
        recusa(QStringLiteral("caractere inesperado '") + ch + QLatin1Char('\''));
    }

private:
    // The text and values are held by reference: the Leitor must not outlive what it was built
    // from.
    const QString &t_;
    const QList<Variant> &v_;
    qsizetype i_ = 0;
};

} // namespace

// ---- parsing

namespace {

class Analisador {
public:
    // Reads the first token at once, so k_ is always the current, not yet consumed, token.
    Analisador(const QString &t, const QList<Variant> &v, std::vector<Formula::No> &nos, QList<NomeCampo> &campos)
        : leitor_(t, v), nos_(nos), campos_(campos)
    {
        avanca();
    }

    // The whole text must be consumed. In "{a.b}=1 2" the trailing 2 is refused as extra text at
    // position 9.
    int formula()
    {
        const int r = ou();
        if (k_.tipo != Token::Fim)
            recusa(QStringLiteral("texto a mais na posição ") + QString::number(k_.pos + 1));
        return r;
    }

    const Token &atual() const { return k_; }
    void avanca() { k_ = leitor_.proximo(); }

private:
    // The evaluation recurses as deep as the tree: a node deeper than the limit is refused.
    int novo(Formula::No n)
    {
        // A node's height is one more than its tallest operand, with fields and constants at 1. In
        // "{t.a}=1 and {t.b}=2" each comparison is 2 and the and node is 3. Chains such as
        // a+b+c+... grow one per term without entering Nivel, so this limit is what catches them.
        int altura = 1;
        if (n.tipo != Formula::No::Campo)   // a field's `a` is its place among the fields
            for (int k : {n.a, n.b, n.c})
                if (k >= 0) altura = qMax(altura, alturas_[size_t(k)] + 1);
        if (altura > niveisMaximos) complexaDemais();
        nos_.push_back(std::move(n));
        alturas_.push_back(altura);
        return int(nos_.size()) - 1;
    }

    // One level of parentheses or of a function's arguments, while it is read.
    struct Nivel {
        explicit Nivel(int &n) : n_(n)
        {
            // Counted on each entry to ou(): the top level, each parenthesis and each function
            // argument. The top level uses one of the 100.
            if (++n_ > niveisMaximos) complexaDemais();
        }
        ~Nivel() { --n_; }
        int &n_;
    };

    bool ehNome(const char *s) const { return k_.tipo == Token::Nome && k_.texto == QLatin1String(s); }

    int ou()
    {
        // The guard sits here because parentheses and function arguments re-enter the grammar
        // through ou().
        const Nivel nivel(aninhamento_);
        return juncao("or", Formula::No::Ou, &Analisador::e);
    }
    // Because or's sides are and-expressions, "x or y and z" groups as x or (y and z).
    int e() { return juncao("and", Formula::No::E, &Analisador::compara); }

    // Left to right: a op b op c.
    int juncao(const char *nome, Formula::No::Tipo tipo, int (Analisador::*lado)())
    {
        int r = (this->*lado)();
        while (ehNome(nome)) {
            avanca();
            Formula::No n;
            n.tipo = tipo;
            n.a = r;
            n.b = (this->*lado)();
            r = novo(n);
        }
        return r;
    }

    int compara()
    {
        // At most one comparison per level: in "a=b=c" the second "=" is left unread, and
        // formula() refuses it.
        const int a = soma();
        if (k_.tipo != Token::Op)
            return a;
        static const QStringList ops{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                     QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
        Formula::No n;
        n.tipo = Formula::No::Compara;
        const qsizetype op = ops.indexOf(k_.texto);
        if (op < 0)
            recusa(QStringLiteral("esperava um valor na posição ") + QString::number(k_.pos + 1));
        // The list's order matches No::Op, so the index is the enum value.
        n.op = Formula::No::Op(op);
        avanca();
        n.a = a;
        n.b = soma();
        return novo(n);
    }

    // + and -, left to right, below the comparisons: {a} - {b} > 0 compares the difference.
    int soma()
    {
        int r = termo();
        while (k_.tipo == Token::Op && (k_.texto == QLatin1String("+") || k_.texto == QLatin1String("-"))) {
            Formula::No n;
            n.tipo = k_.texto == QLatin1String("+") ? Formula::No::Soma : Formula::No::Subtrai;
            avanca();
            n.a = r;
            n.b = termo();
            r = novo(n);
        }
        return r;
    }

    void espera(Token::Tipo t, const char *oque)
    {
        if (k_.tipo != t)
            recusa(QStringLiteral("esperava ") + QLatin1String(oque) + QStringLiteral(" na posição ")
                   + QString::number(k_.pos + 1));
        avanca();
    }

    int termo()
    {
        Formula::No n;
        switch (k_.tipo) {
        case Token::Campo: {
            // A field used twice shares one campos_ entry, so liga binds it once.
            qsizetype i = campos_.indexOf(k_.campo);
            if (i < 0) {
                campos_ << k_.campo;
                i = campos_.size() - 1;
            }
            n.tipo = Formula::No::Campo;
            n.a = int(i);
            avanca();
            return novo(n);
        }
        case Token::Texto:
        case Token::Numero:
        case Token::Valor:
            n.valor = k_.valor;
            avanca();
            return novo(n);
        case Token::Abre: {
            // Parentheses make no node of their own; the inner tree is returned as it is.
            avanca();
            const int r = ou();
            espera(Token::Fecha, "')'");
            return r;
        }
        case Token::Nome: {
            const QString nome = k_.texto;
            // left takes two arguments, date three, day and month one; each argument is a full
            // or-expression.
            int aridade = 1;
            if (nome == QLatin1String("left")) {
                n.tipo = Formula::No::Left;
                aridade = 2;
            } else if (nome == QLatin1String("day")) {
                n.tipo = Formula::No::Day;
            } else if (nome == QLatin1String("month")) {
                n.tipo = Formula::No::Month;
            } else if (nome == QLatin1String("date")) {
                n.tipo = Formula::No::Data;
                aridade = 3;
            } else {
                recusa(QStringLiteral("função desconhecida: ") + nome);
            }
            avanca();
            espera(Token::Abre, "'('");
            int *args[] = {&n.a, &n.b, &n.c};
            for (int i = 0; i < aridade; ++i) {
                if (i > 0)
                    espera(Token::Virgula, "','");
                *args[i] = ou();
            }
            espera(Token::Fecha, "')'");
            return novo(n);
        }
        default:
            recusa(QStringLiteral("esperava um valor na posição ") + QString::number(k_.pos + 1));
        }
    }

    Leitor leitor_;
    std::vector<Formula::No> &nos_;
    std::vector<int> alturas_;   // per node, the depth of the tree under it
    int aninhamento_ = 0;
    QList<NomeCampo> &campos_;
    Token k_;
};

// Null and Empty both count as missing.
bool nulo(const Variant &v) { return v.isNull() || v.isEmpty(); }

// Order of two values of one kind; nothing when either is Null.
std::optional<int> ordem(const Variant &a, const Variant &b)
{
    using T = Variant::Type;
    if (nulo(a) || nulo(b))
        return std::nullopt;
    const T ta = a.type(), tb = b.type();
    if (ta == T::Text && tb == T::Text)
        return dao::PtBrCollation::instance().compare(a.toString(), b.toString());
    if (ta == T::Date && tb == T::Date) {
        // Calendar days: a stored time of day does not push a row out of a range that names its day.
        const QDate da = a.toDateTime().date(), db = b.toDateTime().date();
        // A date field's text that reads as no day is no date: it compares as a Null does, not as a
        // day before every other.
        if (!da.isValid() || !db.isValid()) return std::nullopt;
        return da < db ? -1 : da > db ? 1 : 0;
    }
    if (a.isNumeric() && b.isNumeric()) {
        if (ta == T::Long && tb == T::Long) {
            const qint64 x = a.toLong(), y = b.toLong();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    recusa(QStringLiteral("comparação de tipos diferentes"));
}

} // namespace

Formula::Formula() = default;
Formula::~Formula() = default;
Formula::Formula(const Formula &) = default;
Formula &Formula::operator=(const Formula &) = default;

// Blank text leaves raiz_ at -1, which todas() reports and aceita takes as every row. colunas_ is
// sized with -1 for each field until liga fills it.
Formula Formula::analisa(const QString &texto, const QList<Variant> &valores)
{
    Formula f;
    if (texto.trimmed().isEmpty())
        return f;
    if (texto.size() > tamanhoMaximo)
        recusa(QStringLiteral("fórmula longa demais (mais de %1 caracteres)").arg(tamanhoMaximo));
    Analisador a(texto, valores, f.nos_, f.campos_);
    f.raiz_ = a.formula();
    f.colunas_.assign(size_t(f.campos_.size()), -1);
    return f;
}

ItemFormula ItemFormula::analisa(const QString &texto, const QList<Variant> &valores)
{
    // The name is what comes before the first '=' and must be word characters only. In "total =
    // {a.x} + 1" the name is total; in "a=b=c" the name is a and the value is b=c.
    const qsizetype igual = texto.indexOf(QLatin1Char('='));
    ItemFormula item;
    item.nome = texto.left(igual).trimmed();
    static const QRegularExpression nome(QStringLiteral("^\\w+$"), QRegularExpression::UseUnicodePropertiesOption);
    if (igual < 0 || !nome.match(item.nome).hasMatch())
        recusa(QStringLiteral("item sem nome: ") + texto);
    item.valor = Formula::analisa(texto.mid(igual + 1), valores);
    if (item.valor.todas())
        recusa(QStringLiteral("item sem valor: ") + texto);
    return item;
}

// Writes bound values into the text for display. A date becomes Date(y,m,d), a number its text,
// and anything else quoted with its quotes doubled: ab"c gives "ab""c". Text between quotes or
// braces is copied untouched, so a ? there stays as it is.
QString Formula::preenche(const QString &texto, const QList<Variant> &valores)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size();) {
        const QChar ch = texto[i];
        if (ch == QLatin1Char('"') || ch == QLatin1Char('{')) {   // copied whole
            const QChar fim = ch == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char('}');
            qsizetype j = texto.indexOf(fim, i + 1);
            // Skips doubled quotes, so the copy ends at the literal's real closing quote; an
            // unclosed quote or brace copies the rest of the text.
            while (fim == QLatin1Char('"') && j >= 0 && j + 1 < texto.size() && texto[j + 1] == QLatin1Char('"'))
                j = texto.indexOf(fim, j + 2);
            j = j < 0 ? texto.size() : j + 1;
            r += texto.mid(i, j - i);
            i = j;
            continue;
        }
        if (ch == QLatin1Char('?')) {
            qsizetype j = i + 1;
            while (j < texto.size() && texto[j].isDigit())
                ++j;
            const int n = texto.mid(i + 1, j - i - 1).toInt();
            // A ?N with no such value is not replaced: the '?' is copied and its digits follow as
            // ordinary characters.
            if (n >= 1 && n <= valores.size()) {
                const Variant &v = valores[n - 1];
                if (v.type() == Variant::Type::Date) {
                    const QDate d = v.toDateTime().date();
                    r += QStringLiteral("Date(%1,%2,%3)").arg(d.year()).arg(d.month()).arg(d.day());
                } else if (v.isNumeric()) {
                    r += v.toString();
                } else {
                    r += QLatin1Char('"') + QString(v.toString()).replace(QLatin1String("\""), QLatin1String("\"\""))
                         + QLatin1Char('"');
                }
                i = j;
                continue;
            }
        }
        r += ch;
        ++i;
    }
    return r;
}

bool Formula::todas() const { return raiz_ < 0; }

const QList<NomeCampo> &Formula::campos() const { return campos_; }

// `indice` gives each field's column in the row, and any field it answers with a negative index is
// refused. avalia reads fields through the columns stored here.
void Formula::liga(const std::function<int(const NomeCampo &)> &indice)
{
    for (qsizetype i = 0; i < campos_.size(); ++i) {
        const int c = indice(campos_[i]);
        if (c < 0)
            recusa(QStringLiteral("campo desconhecido: {") + campos_[i].tabela + QLatin1Char('.') + campos_[i].campo
                   + QLatin1Char('}'));
        colunas_[size_t(i)] = c;
    }
}

namespace {

// Recurses once per tree level; novo's height limit bounds the depth.
Variant avaliaNo(const std::vector<Formula::No> &nos, const std::vector<int> &colunas, int i,
                 const std::vector<Variant> &linha)
{
    const Formula::No &n = nos[size_t(i)];
    // and/or need a Boolean on each side. && and || stop at the first side that decides, so the
    // other side is then neither evaluated nor checked.
    auto booleano = [&](int k) {
        const Variant v = avaliaNo(nos, colunas, k, linha);
        if (v.type() != Variant::Type::Boolean)
            recusa(QStringLiteral("and/or entre valores que não são testes"));
        return v.toBool();
    };
    // A missing value passes with `nula` set; the date returned then is not used.
    auto data = [&](int k, bool &nula) {
        const Variant v = avaliaNo(nos, colunas, k, linha);
        nula = nulo(v);
        if (!nula && v.type() != Variant::Type::Date)
            recusa(QStringLiteral("day/month de um valor que não é data"));
        return v.toDateTime().date();
    };
    switch (n.tipo) {
    case Formula::No::Constante: return n.valor;
    case Formula::No::Campo: {
        const int c = colunas[size_t(n.a)];
        if (c < 0 || size_t(c) >= linha.size())
            recusa(QStringLiteral("campo fora da linha"));
        return linha[size_t(c)];
    }
    case Formula::No::E: return booleano(n.a) && booleano(n.b);
    case Formula::No::Ou: return booleano(n.a) || booleano(n.b);
    case Formula::No::Compara: {
        const auto o = ordem(avaliaNo(nos, colunas, n.a, linha), avaliaNo(nos, colunas, n.b, linha));
        // A Null on either side, or a date that reads as no day, makes every comparison false, <>
        // included.
        if (!o)
            return false;
        switch (n.op) {
        case Formula::No::Igual: return *o == 0;
        case Formula::No::Diferente: return *o != 0;
        case Formula::No::Menor: return *o < 0;
        case Formula::No::Maior: return *o > 0;
        case Formula::No::MenorIgual: return *o <= 0;
        case Formula::No::MaiorIgual: return *o >= 0;
        }
        return false;
    }
    case Formula::No::Left: {
        const Variant t = avaliaNo(nos, colunas, n.a, linha);
        const Variant q = avaliaNo(nos, colunas, n.b, linha);
        // left("abc", 2) gives "ab"; a negative count gives "" and a Null text gives Null.
        if (!q.isNumeric() || (!nulo(t) && !t.isText()))
            recusa(QStringLiteral("left(texto, número)"));
        if (nulo(t))
            return Variant::null();
        return t.toString().left(qMax<qint64>(0, q.toLong()));
    }
    case Formula::No::Day:
    case Formula::No::Month: {
        bool nula = false;
        const QDate d = data(n.a, nula);
        if (nula)
            return Variant::null();
        return n.tipo == Formula::No::Day ? d.day() : d.month();
    }
    case Formula::No::Soma:
    case Formula::No::Subtrai: {
        // A Null on either side makes the whole value Null: it prints as nothing, never as a guess.
        const Variant a = avaliaNo(nos, colunas, n.a, linha), b = avaliaNo(nos, colunas, n.b, linha);
        auto numero = [](const Variant &v) {
            using T = Variant::Type;
            return v.type() == T::Long || v.type() == T::Currency || v.type() == T::Double;
        };
        if ((!nulo(a) && !numero(a)) || (!nulo(b) && !numero(b)))
            recusa(QStringLiteral("+ e - só entre números"));
        if (nulo(a) || nulo(b))
            return Variant::null();
        const int sinal = n.tipo == Formula::No::Soma ? 1 : -1;
        using T = Variant::Type;
        // Two Longs are added exactly. On overflow, as with a failed currency conversion below,
        // the code falls through to the double result.
        if (a.type() == T::Long && b.type() == T::Long) {
            std::int64_t r = 0;
            if (!(sinal > 0 ? qAddOverflow(a.toLong(), b.toLong(), &r) : qSubOverflow(a.toLong(), b.toLong(), &r)))
                return Variant(static_cast<long long>(r));
        } else if (a.type() != T::Double && b.type() != T::Double) {
            // Money stays exact: a whole number counts as so many units, where money holds them.
            const std::optional<dao::Currency> x = a.toExactCurrency(), y = b.toExactCurrency();
            std::int64_t r = 0;
            if (x && y &&
                !(sinal > 0 ? qAddOverflow(x->scaled, y->scaled, &r) : qSubOverflow(x->scaled, y->scaled, &r)))
                return Variant(dao::Currency{r});
        }
        // Reached when either side is a Double, or when the exact paths overflowed or could not
        // convert.
        return a.toDouble() + sinal * b.toDouble();
    }
    case Formula::No::Data: {
        const Variant a = avaliaNo(nos, colunas, n.a, linha), m = avaliaNo(nos, colunas, n.b, linha),
                      d = avaliaNo(nos, colunas, n.c, linha);
        if (!a.isNumeric() || !m.isNumeric() || !d.isNumeric())
            recusa(QStringLiteral("Date(ano, mês, dia)"));
        const QDate r(int(a.toLong()), int(m.toLong()), int(d.toLong()));
        // Impossible dates, such as month 13 or day 0, are refused rather than rolled over.
        if (!r.isValid())
            recusa(QStringLiteral("data inválida"));
        return r;
    }
    }
    return Variant::null();
}

} // namespace

Variant Formula::avalia(const std::vector<Variant> &linha) const
{
    // An empty formula evaluates to Null.
    if (raiz_ < 0)
        return Variant::null();
    return avaliaNo(nos_, colunas_, raiz_, linha);
}

// Flattens the top-level and-chain and keeps each comparison of a field against a constant, in
// order, until the first part that is not one. An or, a <>, two fields, or a row-dependent value
// each end the list. For example, "{t.a} >= 1 and {t.b} = ?1 and {t.c} <> 2" gives two
// comparisons.
QList<Formula::Comparacao> Formula::comparacoesIniciais() const
{
    QList<Comparacao> r;
    if (raiz_ < 0) return r;
    // The parts joined by and, in the order the evaluation meets them.
    std::vector<int> partes;
    // juncao nests and nodes to the left, so this recursion yields the parts in evaluation order;
    // a parenthesised and flattens too.
    std::function<void(int)> junta = [&](int i) {
        if (nos_[size_t(i)].tipo == No::E) {
            junta(nos_[size_t(i)].a);
            junta(nos_[size_t(i)].b);
        } else {
            partes.push_back(i);
        }
    };
    junta(raiz_);
    // A value that needs no row: a literal, a bound value, a Date(...) that evaluates without a refusal.
    auto constante = [&](int i) -> std::optional<Variant> {
        const No &n = nos_[size_t(i)];
        if (n.tipo == No::Constante) return n.valor;
        // Date(...) counts only when its three arguments are constants; it is evaluated with an
        // empty row, and an invalid date stops the walk.
        if (n.tipo != No::Data) return std::nullopt;
        for (int k : {n.a, n.b, n.c})
            if (nos_[size_t(k)].tipo != No::Constante) return std::nullopt;
        try {
            return avaliaNo(nos_, colunas_, i, {});
        } catch (const ErroRelatorio &) {
            return std::nullopt;
        }
    };
    for (int i : partes) {
        const No &n = nos_[size_t(i)];
        if (n.tipo != No::Compara || n.op == No::Diferente) break;
        Comparacao c;
        c.op = n.op == No::Igual        ? Comparacao::Igual
               : n.op == No::Menor      ? Comparacao::Menor
               : n.op == No::Maior      ? Comparacao::Maior
               : n.op == No::MenorIgual ? Comparacao::MenorIgual
                                        : Comparacao::MaiorIgual;
        int campo = n.a, valor = n.b;
        // A constant on the left is moved to the right, with the operator turned through inversa.
        if (nos_[size_t(campo)].tipo != No::Campo) {
            std::swap(campo, valor);
            static const Comparacao::Op inversa[] = {Comparacao::Igual, Comparacao::Maior, Comparacao::Menor,
                                                     Comparacao::MaiorIgual, Comparacao::MenorIgual};
            c.op = inversa[c.op];
        }
        const std::optional<Variant> v = constante(valor);
        // Both sides non-field, or a value that needs the row, ends the walk here.
        if (nos_[size_t(campo)].tipo != No::Campo || !v) break;
        c.campo = campos_[nos_[size_t(campo)].a];
        c.valor = *v;
        r << c;
    }
    return r;
}

// Accepts every row for an empty formula. A comparison with a Null is false, so that row is left
// out. A selection that yields no Boolean, such as {a.x} + 1, is refused.
bool Formula::aceita(const std::vector<Variant> &linha) const
{
    if (raiz_ < 0)
        return true;
    const Variant v = avalia(linha);
    if (v.type() != Variant::Type::Boolean)
        recusa(QStringLiteral("a seleção não é um teste"));
    return v.toBool();
}

} // namespace report
