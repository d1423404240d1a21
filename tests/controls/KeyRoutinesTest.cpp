// Key filters, case conversion, the date check and the leaving formats.
#include "controls/VexaKeyRoutines.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace Vexa;

namespace {

// ch returns the first UTF-16 unit of a UTF-8 string as a short key. The string must not be empty.
short ch(const char *utf8) { return short(QString::fromUtf8(utf8).at(0).unicode()); }

struct FilterCase {
    const char *name;
    // A filter gets the key by reference plus a flag, and returns the key or 0.
    short (*filter)(short &, bool);
    bool flag;
    const char *accepted; // UTF-8 characters that pass
    const char *refused;  // UTF-8 characters that become 0
};

} // namespace

TEST(KeyFilters, TableOfStylesAndKeys)
{
    // The flag's meaning depends on the filter. For FiltraAlfabetico and FiltraAlfaNumerico, true
    // admits accented letters. For FiltraNumerico, true refuses the comma.
    const FilterCase cases[] = {
        {"Alfabetico", FiltraAlfabetico, false, "aZ ªº", "1*?éç,-"},
        {"AlfabeticoAcentuado", FiltraAlfabetico, true, "aZáéíóúâêôãõàçÁÉÍÓÚÂÊÔÃÕÀÇ", "1*?÷×ñ"},
        {"AlfabeticoEspecial", FiltraAlfabeticoEspecial, true, "a*?õÕ", "1,"},
        {"AlfaNumerico", FiltraAlfaNumerico, false, "a9 ", "á*,"},
        {"AlfaNumericoEspecial", FiltraAlfaNumericoEspecial, true, "a9*?ú", ",-"},
        {"AlfaNumericoAcentuado", FiltraAlfaNumerico, true, "0óÓ", "*?"},
        {"Numerico", FiltraNumerico, true, "0123456789", "a,.- "},
    };
    for (const FilterCase &c : cases) {
        for (QChar q : QString::fromUtf8(c.accepted)) {
            short k = short(q.unicode());
            EXPECT_EQ(c.filter(k, c.flag), short(q.unicode())) << c.name << " refused " << QString(q).toStdString();
        }
        for (QChar q : QString::fromUtf8(c.refused)) {
            short k = short(q.unicode());
            EXPECT_EQ(c.filter(k, c.flag), 0) << c.name << " let through " << QString(q).toStdString();
        }
        // Every filter keeps backspace (8) and turns Enter (13) into 0.
        short bs = 8, enter = 13;
        EXPECT_EQ(c.filter(bs, c.flag), 8) << c.name;
        EXPECT_EQ(c.filter(enter, c.flag), 0) << c.name;
    }
    short comma = 44;
    EXPECT_EQ(FiltraNumerico(comma, false), 44); // decimals allowed: "," any number of times
}

TEST(KeyFilters, DecimalFilterLooksAtTheWholeText)
{
    // Each row gives the current text, the key, point, letterF, integers and the expected result.
    // FiltraDecimal rewrites the key in place.
    struct Case { const char *text; char key; bool point; bool letterF; bool integers; short expected; };
    const Case cases[] = {
        {"", ',', false, false, false, 44},  {"", '.', false, false, false, 0},
        {"12", '.', false, false, false, 44}, {"12", ',', false, false, false, 44},
        {"12,5", ',', false, false, false, 0}, {"12,5", '.', false, false, false, 0},
        {"1,5", '7', false, false, false, '7'}, {"12", 'F', false, false, false, 0},
        {"12", ',', true, false, false, 46},  {"", ',', true, false, false, 44},
        {"", 'f', false, true, false, 'f'},   {"1", 'F', false, true, false, 0},
        {"", 'F', false, true, true, 'F'},    {"", ',', false, false, true, 0},
    };
    for (const Case &c : cases) {
        short k = c.key;
        FiltraDecimal(k, c.integers, QString::fromUtf8(c.text), c.point, c.letterF);
        EXPECT_EQ(k, c.expected) << "text '" << c.text << "' key " << c.key;
    }
}

TEST(KeyFilters, CaseConversionTouchesLettersOnly)
{
    struct Case { const char *key; bool upper; const char *resent; };
    const Case cases[] = {
        {"a", true, "A"}, {"é", true, "É"}, {"ç", true, "Ç"}, {"õ", true, "Õ"},
        {"A", false, "a"}, {"Ú", false, "ú"}, {"Ç", false, "ç"},
    };
    for (const Case &c : cases) {
        short k = ch(c.key);
        // The converters zero the key and return the converted letter to be re-sent, for accented
        // letters and ç as well.
        const short resent = c.upper ? ConverteMaiuscula(k) : ConverteMinuscula(k);
        EXPECT_EQ(k, 0) << c.key;
        EXPECT_EQ(resent, ch(c.resent)) << c.key;
    }
    // For non-letters both converters return 0 and leave the key untouched.
    for (const char *unchanged : {"÷", "×", "1", "*"}) {
        short k = ch(unchanged);
        EXPECT_EQ(ConverteMaiuscula(k), 0) << unchanged;
        EXPECT_EQ(k, ch(unchanged));
        EXPECT_EQ(ConverteMinuscula(k), 0) << unchanged;
        EXPECT_EQ(k, ch(unchanged));
    }
}

TEST(KeyFilters, EnterAndEscBecomeFocusMoves)
{
    short enter = 13, esc = 27, a = 'a';
    // Enter maps to the next field and Esc to the previous one, and both keys are zeroed. Any
    // other key is left as it is.
    EXPECT_EQ(TrocaEnterPorTab(enter), MovimentoFoco::Proximo);
    EXPECT_EQ(TrocaEnterPorTab(esc), MovimentoFoco::Anterior);
    EXPECT_EQ(TrocaEnterPorTab(a), MovimentoFoco::Nenhum);
    EXPECT_EQ(enter, 0);
    EXPECT_EQ(esc, 0);
    EXPECT_EQ(a, 'a');
}

TEST(DateRoutines, SlashIsAppendedByLengthOnly)
{
    QLineEdit box;
    // A slash is appended when the text has 2 or 5 characters and the key is not backspace, even
    // for key 0. Lengths 1 and 4 get nothing, and the cursor always ends at the end of the text.
    for (auto [text, key, expected] : {std::tuple{"12", short('3'), "12/"}, std::tuple{"12/03", short(0), "12/03/"},
                                       std::tuple{"12", short(8), "12"}, std::tuple{"1", short('2'), "1"},
                                       std::tuple{"12/0", short('3'), "12/0"}}) {
        box.setText(QString::fromLatin1(text));
        InsereBarraData(&box, key);
        EXPECT_EQ(box.text(), QString::fromLatin1(expected)) << text;
        EXPECT_EQ(box.cursorPosition(), box.text().size());
    }
}

TEST(DateRoutines, AcceptedAndRefusedDates)
{
    struct Case { const char *in; const char *out; }; // out nullptr: refused
    // The day and month need two digits each, and eight digits without slashes are accepted.
    // Two-digit years widen, e.g. 24 to 2024 and 95 to 1995. Leap days pass for 2024 and 2000 but
    // not for 2023 or 1900.
    const Case cases[] = {
        {"12/03/2024", "12/03/2024"}, {"12032024", "12/03/2024"}, {"12/03/24", "12/03/2024"},
        {"01/01/95", "01/01/1995"},   {"29/02/2024", "29/02/2024"}, {"29/02/2000", "29/02/2000"},
        {"31/12/1999", "31/12/1999"}, {"30/04/2024", "30/04/2024"},
        {"31/04/2024", nullptr}, {"29/02/2023", nullptr}, {"32/01/2024", nullptr}, {"00/01/2024", nullptr},
        {"10/00/2024", nullptr}, {"10/13/2024", nullptr}, {"1203202", nullptr}, {"1/3/2024", nullptr},
        {"12/", nullptr},        {"29/02/1900", nullptr}, {"ab/cd/efgh", nullptr},
    };
    for (const Case &c : cases) {
        const auto r = ValidaData(QString::fromLatin1(c.in));
        ASSERT_TRUE(r.has_value()) << c.in;
        EXPECT_EQ(r->valida, c.out != nullptr) << c.in;
        if (c.out) {
            EXPECT_EQ(r->texto, QString::fromLatin1(c.out)) << c.in;
        }
    }
    // Empty text and bare slashes give no result at all, unlike malformed dates, which return a
    // result whose valida is false.
    EXPECT_FALSE(ValidaData(QString()).has_value());
    EXPECT_FALSE(ValidaData(QStringLiteral("//")).has_value());

    QLineEdit box;
    box.setText(QStringLiteral("31/04/2024"));
    // The box overload returns false for a refused date and empties the box.
    EXPECT_FALSE(ValidaData(&box));
    EXPECT_EQ(box.text(), QString());
}

TEST(LeavingFormats, MoneyAndPercentage)
{
    // Blank text gives R$ 0,00. Anything before "R$" is dropped, 0,005 rounds up to 0,01, and
    // thousands get dots. Text without digits is kept, except that "abcRxyz" loses everything
    // before its R.
    const std::pair<const char *, const char *> money[] = {
        {"", "R$ 0,00"}, {"  ", "R$ 0,00"}, {"1234,5", "R$ 1.234,50"}, {"R$ 1.234,50", "R$ 1.234,50"},
        {"5", "R$ 5,00"}, {"xR$ 7,1", "R$ 7,10"}, {"abc", "abc"}, {"0,005", "R$ 0,01"}, {"abcRxyz", "Rxyz"},
        {"123456789012,34", "R$ 123.456.789.012,34"},
        {"99999999999999999999", "99999999999999999999"}, // beyond the currency range: as typed
    };
    for (auto [in, out] : money)
        EXPECT_EQ(FormataMoeda(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    const std::pair<const char *, const char *> percent[] = {
        {"", "00,00"}, {"5", "05,00"}, {"12,5", "12,50"}, {"1234", "1.234,00"}, {",5", "00,50"},
        {"-99999999999999999999", "-99999999999999999999"},
    };
    for (auto [in, out] : percent)
        EXPECT_EQ(FormataPorcentagem(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}
