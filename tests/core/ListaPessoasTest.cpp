#include "core/ListaPessoas.h"
#include "platform/ui/Teclado.h"
#include "tests/support/Ambiente.h"
#include "tests/support/EventosReais.h"
#include "tests/support/ListaNaCaixa.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScreen>
#include <QStringListModel>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

namespace {

// An item made from the stored texts is the item the windows have always shown, on the plain-ASCII
// path and on the one that decodes accents; and the box's clear() empties the list.
TEST(ListaDePessoas, ItensComoOsDaListaELimpezaDaCaixa)
{
    const QList<QPair<QString, QString>> casos = {
        {u("ANA"), u("A2024-00001")},          {u("CONCEIÇÃO"), u("A2024-00002")},
        {QString(20, u'Ç'), u("A2024-00003")}, {QString(50, u'B'), u("F2024-00001")},
        {QString(55, u'B'), u("A2024-00004")}, {QString(49, u'É'), u("A2024-00005")},
        {QString(), u("A2024-00006")},
    };
    ListaDePessoas l;
    for (const auto &[nome, matricula] : casos) l.acrescenta(nome.toUtf8(), matricula.toUtf8());
    ASSERT_EQ(l.size(), casos.size());
    for (qsizetype i = 0; i < l.size(); ++i) EXPECT_EQ(l.item(i), ItemDaLista(casos[i].first, casos[i].second)) << i;
    EXPECT_EQ(l.item(2).size(), 62);

    QComboBox caixa;
    caixa.setEditable(true);
    PoeNaCaixa(&caixa, new ModeloPessoas(l, &caixa));
    ASSERT_EQ(caixa.count(), casos.size());
    EXPECT_EQ(caixa.itemText(1), ItemDaLista(u("CONCEIÇÃO"), u("A2024-00002")));
    caixa.clear();
    EXPECT_EQ(caixa.count(), 0);
}

// The box's search of a whole item (findText, and its own when it is left, which Qt makes as a
// fixed string, letter case aside when its completion has it so) finds what the model's general
// search finds over the same items: the first of them, among those shown, whatever the case,
// accents and width of the name, and nothing for a text that is no whole item.
TEST(ModeloPessoas, BuscaDoItemInteiroComoABuscaGeral)
{
    const QList<QPair<QString, QString>> pessoas = {
        {u("ANA"), u("A2024-00001")}, {u("CONCEIÇÃO"), u("A2024-00002")},    {u("ana"), u("A2024-00001")},
        {u("ANA"), u("a2024-00001")}, {QString(55, u'B'), u("A2024-00004")}, {u("ÉLIDA"), u("A2024-0000É")},
        {u("JOSÉ"), u("")},           {u("ZÉLIA"), u("A2024-00009")},
    };
    ListaDePessoas l;
    QStringList itens;
    for (const auto &[nome, matricula] : pessoas) {
        l.acrescenta(nome.toUtf8(), matricula.toUtf8());
        itens << ItemDaLista(nome, matricula);
    }
    ModeloPessoas modelo(l, nullptr);
    QStringListModel geral(itens);
    const QString kelvin = QString(QChar(0x212A));   // folds to k
    const QStringList textos = {
        itens[0],
        itens[0].toLower(),
        itens[1],
        itens[1].toLower(),
        itens[3],
        itens[4],
        itens[5],
        itens[5].toLower(),
        itens[6],
        ItemDaLista(u("JOSÉ"), u(" ")),
        itens[7],
        itens[7].left(itens[7].size() - 1),
        u("ANA"),
        u("A2024-00001"),
        QString(),
        u(" "),
        ItemDaLista(u("KELVIN"), u("A2024-00001")),
        ItemDaLista(u("ANA"), u("A2024-0000") + kelvin),
        itens[0] + u(" "),
    };
    const Qt::MatchFlags modos[] = {Qt::MatchExactly, Qt::MatchExactly | Qt::MatchCaseSensitive, Qt::MatchFixedString,
                                    Qt::MatchFixedString | Qt::MatchCaseSensitive};
    for (const QString &t : textos)
        for (const Qt::MatchFlags como : modos) {
            const auto esperado = geral.match(geral.index(0, 0), Qt::DisplayRole, t, 1, como);
            const auto achado = modelo.match(modelo.index(0, 0), Qt::DisplayRole, t, 1, como);
            ASSERT_EQ(achado.size(), esperado.size()) << t.toStdString() << " " << int(como);
            if (!achado.isEmpty()) EXPECT_EQ(achado[0].row(), esperado[0].row()) << t.toStdString() << " " << int(como);
        }
    // The search sees the items shown, not those of the list beyond them.
    EXPECT_EQ(l.indiceDoItem(itens[7], Qt::CaseSensitive, 7), -1);
    EXPECT_EQ(l.indiceDoItem(itens[7], Qt::CaseSensitive, 8), 7);
    EXPECT_EQ(l.indiceDoItem(itens[2], Qt::CaseInsensitive, 8), 0);
}

// The name boxes' completion puts in a whole item after the letters typed over the last one chosen:
// the box shows it from its start, the letters typed and the rest of the name.
TEST(ListaDePessoas, NomeCompletadoSobreOutroMostraOInicio)
{
    ListaDePessoas l;
    for (const char *nome : {"ANA BEATRIZ LIMA", "ÉRICA MÜLLER", "ZULEICA DE ALBUQUERQUE CAVALCANTI"})
        l.acrescenta(QByteArray(nome), QByteArrayLiteral("A2024-00001"));
    QDialog janela;
    auto *caixa = new QComboBox(&janela);
    caixa->setEditable(true);
    caixa->setFixedWidth(200);
    ui::Teclado::selecionaAoFocar(caixa);
    ui::Teclado::maiusculas(caixa);
    PoeNaCaixa(caixa, new ModeloPessoas(l, caixa));
    ativaJanela(janela);
    caixa->setFocus();
    QCoreApplication::processEvents();
    QLineEdit *texto = caixa->lineEdit();
    for (const auto &[teclas, nome] :
         {std::pair{"zu", "ZULEICA"}, {"an", "ANA BEATRIZ LIMA"}, {"\xc3\xa9", "ÉRICA MÜLLER"}}) {
        SCOPED_TRACE(nome);
        QTest::keyClick(texto, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : QString::fromUtf8(teclas))
            QTest::sendKeyEvent(QTest::Click, texto, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        ASSERT_TRUE(texto->text().startsWith(u(nome))) << texto->text().toStdString();
        ASSERT_GT(texto->fontMetrics().horizontalAdvance(texto->text()), texto->width());
        texto->grab();
        const int x = texto->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
        EXPECT_LE(qAbs(x - texto->fontMetrics().horizontalAdvance(texto->text().left(texto->cursorPosition()))), 3);
        // The end of the item in view, as the user sees it before the next search.
        QTest::keyClick(texto, Qt::Key_End);
        texto->grab();
    }
}

// A school of `quantas` people read a piece at a time, after `vazios` pieces that bring nobody; the
// last one has a name of 55 letters.
QString nomeDeTeste(int i, int quantas)
{
    return i == quantas - 1 ? QString(55, u'W') : QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
}

LeitorPessoas leitorDeTeste(int quantas, int vazios = 0)
{
    return [quantas, vazios, lidas = 0, pedacos = 0](ListaDePessoas &l, const LimiteDeLeitura &limite) mutable {
        if (pedacos++ < vazios) return true;
        qsizetype k = 0;
        do
            l.acrescenta(nomeDeTeste(lidas, quantas).toUtf8(),
                         QStringLiteral("A2024-%1").arg(lidas, 5, 10, QLatin1Char('0')).toUtf8());
        while (++lidas < quantas && !limite.passou(++k));
        return lidas < quantas;
    };
}

QString itemDeTeste(int i, int quantas)
{
    return ItemDaLista(nomeDeTeste(i, quantas), QStringLiteral("A2024-%1").arg(i, 5, 10, QLatin1Char('0')));
}

// A list read a piece at a time: the box has the first piece at once and the rest while the event
// loop runs, every item in its place and nothing chosen; a key in the box reads the rest at once, a
// search of the items sees them all, and clear() stops the reading. A list whose first pieces bring
// nobody does not make the box choose its first item; an item wider than the first piece's widens
// the drop-down when it comes.
TEST(ModeloPessoas, ListaLidaAosPedacos)
{
    constexpr int total = 30000;
    {
        QComboBox caixa;
        caixa.setEditable(true);
        auto *m = new ModeloPessoas(leitorDeTeste(total, 3), &caixa);
        PoeNaCaixa(&caixa, m);
        EXPECT_GT(caixa.count(), 0);
        EXPECT_LT(caixa.count(), total);
        ASSERT_TRUE(QTest::qWaitFor([m] { return m->completo(); }, 10000));
        ASSERT_EQ(caixa.count(), total);
        for (int i : {0, 999, 1000, 12345, total - 1}) EXPECT_EQ(caixa.itemText(i), itemDeTeste(i, total)) << i;
        EXPECT_EQ(caixa.currentIndex(), -1);
        EXPECT_EQ(caixa.currentText(), QString());
        // The long name came last: the drop-down has grown to show it whole.
        QAbstractItemView *v = caixa.view();
        EXPECT_GT(v->parentWidget()->minimumWidth(), v->fontMetrics().horizontalAdvance(itemDeTeste(total - 1, total)));
    }
    {
        QComboBox caixa;
        caixa.setEditable(true);
        auto *m = new ModeloPessoas(leitorDeTeste(total), &caixa);
        PoeNaCaixa(&caixa, m);
        caixa.show();
        caixa.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&caixa));
        caixa.setFocus();
        QTest::keyClicks(&caixa, QStringLiteral("P2999"));
        EXPECT_TRUE(m->completo());
        EXPECT_EQ(caixa.count(), total);
        EXPECT_EQ(caixa.currentText(), itemDeTeste(29990, total));
    }
    {
        // Dropped down with the mouse, the list is whole at once: its scroll bar reaches the end.
        QComboBox caixa;
        caixa.setEditable(true);
        auto *m = new ModeloPessoas(leitorDeTeste(total), &caixa);
        PoeNaCaixa(&caixa, m);
        caixa.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&caixa));
        EXPECT_FALSE(m->completo());
        caixa.showPopup();
        EXPECT_TRUE(m->completo());
        EXPECT_EQ(caixa.view()->model()->rowCount(), total);
        caixa.hidePopup();
    }
    {
        QComboBox caixa;
        caixa.setEditable(true);
        PoeNaCaixa(&caixa, new ModeloPessoas(leitorDeTeste(total), &caixa));
        EXPECT_EQ(caixa.findText(itemDeTeste(total - 2, total)), total - 2);
    }
    {
        QComboBox caixa;
        caixa.setEditable(true);
        auto *m = new ModeloPessoas(leitorDeTeste(total), &caixa);
        PoeNaCaixa(&caixa, m);
        caixa.clear();
        QTest::qWait(200);
        EXPECT_TRUE(m->completo());
        EXPECT_EQ(caixa.count(), 0);
    }
}

// The drop-down of a long pick list shows every item whole, the registration number included, so
// that two people of the same long name can be told apart; it takes the screen's width at most
// and stays on the screen. The shut box keeps its own width. Both kinds of list the windows put
// in (the people list and the finder's texts) are measured.
TEST(ListaDePessoas, DropDownShowsWholeItemsOnTheScreen)
{
    const QString longo = QString(50, u'W');
    QStringList nomes{longo, longo, u("MARIA CONCEIÇÃO"), QString(55, u'M'), u("ÂNGELA ÇÃO ÉÍÓÚ")};
    QRandomGenerator sorte(32);
    const QString letras = u("ABCDEFGHIJKLMNOPQRSTUVWXYZ ÁÉÍÓÚÂÊÔÃÕÇ");
    for (int i = 0; i < 300; ++i) {
        QString n;
        for (int k = 0, t = 5 + int(sorte.bounded(40)); k < t; ++k) n += letras[int(sorte.bounded(letras.size()))];
        nomes << n.trimmed();
    }
    ListaDePessoas pessoas;
    QStringList itens;
    for (int i = 0; i < nomes.size(); ++i) {
        const QString matricula = u("A2024-") + QString::number(i + 1).rightJustified(5, u'0');
        pessoas.acrescenta(nomes[i].toUtf8(), matricula.toUtf8());
        itens << ItemDaLista(nomes[i], matricula);
    }
    // A box near the screen's right edge, its list dropped down.
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    const auto desce = [&](QWidget &janela, auto criaLista) {
        janela.setGeometry(tela.right() - 400, tela.top() + 40, 380, 200);
        auto *caixa = new QComboBox(&janela);
        caixa->setEditable(true);
        caixa->setGeometry(10, 10, 353, 21);
        PoeNaCaixa(caixa, criaLista(caixa));
        janela.show();
        caixa->showPopup();
        QCoreApplication::processEvents();
        return caixa;
    };
    for (bool finder : {false, true}) {
        SCOPED_TRACE(finder ? "finder" : "people");
        QWidget janela;
        QComboBox *caixa = desce(janela, [&](QComboBox *c) -> QAbstractItemModel * {
            if (finder) return new QStringListModel(itens, c);
            return new ModeloPessoas(pessoas, c);
        });
        QAbstractItemView *v = caixa->view();
        const QFontMetrics fm = v->fontMetrics();
        const int margem = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
        for (int i : {0, 1, 3, 4}) {
            const QString item = itens[i];
            const int largura = v->visualRect(v->model()->index(i, 0)).width() - margem;
            EXPECT_EQ(fm.elidedText(item, Qt::ElideRight, largura), item) << i;
        }
        EXPECT_TRUE(tela.contains(v->window()->geometry()));
        EXPECT_EQ(caixa->width(), 353);
    }

    // The fast measure is the whole item's layout, give or take a pixel of kerning.
    const QFontMetrics fm(QComboBox().font());
    int exata = 0;
    for (const QString &i : itens) exata = qMax(exata, fm.horizontalAdvance(i));
    EXPECT_GE(pessoas.larguraMaisLarga(fm), exata);
    EXPECT_LE(pessoas.larguraMaisLarga(fm), exata + 2);

    // A name wider than the screen: the drop-down takes the screen's width.
    ListaDePessoas enorme;
    enorme.acrescenta(QByteArray(300, 'W'), "A2024-00001");
    QWidget janela;
    QComboBox *caixa = desce(janela, [&](QComboBox *c) { return new ModeloPessoas(enorme, c); });
    EXPECT_LE(caixa->view()->window()->width(), tela.width());
    EXPECT_TRUE(tela.contains(caixa->view()->window()->geometry()));
}

// A key typed into the people's list right after its window opened is answered before the rest of
// the list is read, and the box takes the item the whole list gives: the first one that begins with
// what was typed, letter case aside. The list's own rules hold there too: Nulls and empty names
// first, equal names in the order they were added, accented letters apart from plain ones as the
// Portuguese collation sorts them, no employees among the students; a text that goes on past the
// name into the number, and blanks alone.
TEST_F(AmbienteTeste, TeclaNaListaDePessoasRespondidaAntesDoRestoComoNaListaInteira)
{
    abreEscolaComOperador();
    const std::pair<const char *, const char *> pessoas[] = {
        {"A2024-00009", "MARIA"},  {"A2024-00002", "ana"},    {"F2024-00001", "ÁLVARO"}, {"A2024-00001", "ANA"},
        {"A2024-00005", "João"},   {"A2024-00003", nullptr},  {"F2024-00002", "ana"},    {"A2024-00004", "JOAO"},
        {"A2024-00008", ""},       {"A2024-00007", "JOÃO"},   {"A2024-00006", "joão"},   {"A2024-00010", nullptr},
        {"A2024-00011", "ÂNGELA"}, {"A2024-00012", "ANGELA"}, {"F2024-00003", " "},      {"A2024-00013", " "},
        {"A2024-00014", "MÁRIO"},  {"A2024-00015", "ANA"},    {"F2024-00004", "ZÉ"},     {"A2024-00016", "ÁLVARO"},
    };
    for (const auto &[numero, nome] : pessoas)
        db().execute(u("INSERT INTO pessoal (\"matrícula\", nome) VALUES (?, ?)"),
                     {u(numero), nome ? dao::Variant(u(nome)) : dao::Variant::null()});
    // Enough others that the list comes in many pieces, and a name of 50 letters.
    for (int i = 0; i < 60; ++i)
        db().execute(
            u("INSERT INTO pessoal (\"matrícula\", nome) VALUES (?, ?)"),
            {QStringLiteral("%1%2-%3").arg(i % 7 ? u'A' : u'F').arg(2020 + i % 3).arg(i, 5, 10, QLatin1Char('0')),
             i == 59 ? QString(50, u'W') : u("PESSOA %1").arg(i % 40, 2, 10, QLatin1Char('0'))});
    QStringList digitados = {u("a"),        u("AN"),        u("ana"),  u("ANA "),  u("ÁL"), u("AL"),  u("ân"), u("ANG"),
                             u("jo"),       u("JOÃ"),       u("JOAO"), u("joão "), u("M"),  u("mar"), u("MÁ"), u("P"),
                             u("PESSOA 3"), u("pessoa 39"), u("W"),    u("Z"),     u("ZÉ"), u(" "),   u("  "), u("Q")};
    // Past the name, into its number.
    digitados << (u("ANA") + QString(48, u' ') + u("A2024-0001")) << (QString(50, u'W') + u(" A"))
              << (QString(51, u' ') + u("A2024-0001"));
    for (bool soAlunos : {false, true}) {
        const QStringList inteira = ItensPorNome(soAlunos);
        for (qsizetype pedaco : {1, 3, 8}) {
            for (const QString &teclas : digitados) {
                SCOPED_TRACE((QStringLiteral("alunos %1, pedaço %2, \"%3\"").arg(soAlunos).arg(pedaco).arg(teclas))
                                 .toStdString());
                const DigitadoNaLista d = digitaNaLista(LeitorPorNome(soAlunos), pedaco, teclas);
                EXPECT_EQ(d.texto.toStdString(), completadoNaListaInteira(inteira, teclas).toStdString());
                EXPECT_FALSE(d.listaLida);
            }
        }
    }
}

// The pages the connection has read from the file so far.
int paginasLidasDoArquivo()
{
    int atual = 0, maximo = 0;
    sqlite3_db_status(dao::Database::instance().handle(), SQLITE_DBSTATUS_CACHE_MISS, &atual, &maximo, 0);
    return atual;
}

// The pages a whole list of everybody by name still has to read from the file.
int paginasQueAListaLe()
{
    const int antes = paginasLidasDoArquivo();
    EXPECT_EQ(PessoasPorNome(false).size(), 3010);
    return paginasLidasDoArquivo() - antes;
}

// The index of names read while the program waits for the user, a short piece on each turn of the
// event loop, Nulls and names repeated across pieces included: then a whole list of everybody by
// name reads nothing more from the file. The user's first key ends that reading at once, and the
// list then reads what was left.
TEST_F(AmbienteTeste, IndiceDeNomesLidoEnquantoOProgramaEspera)
{
    abreEscolaComOperador();
    db().execute(u("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3009) "
                   "INSERT INTO pessoal (\"matrícula\", nome) "
                   "SELECT printf('A2024-%05d', i), CASE WHEN i < 500 THEN NULL "
                   "ELSE printf('PESSOA DE NOME COMPRIDO %04d', (i * 7919) % 1500) END FROM n"));
    const auto reabre = [this] {
        db().close();
        return !abreBanco();
    };
    ASSERT_TRUE(reabre());
    const int fria = paginasQueAListaLe();
    ASSERT_GT(fria, 50);

    for (bool usuarioTecla : {false, true}) {
        SCOPED_TRACE(usuarioTecla ? "uma tecla no meio" : "até o fim");
        ASSERT_TRUE(reabre());
        QObject dono;
        AntecipaIndiceDeNomes(&dono, 0, 20'000);   // pieces of 20 µs: many turns
        EXPECT_TRUE(AntecipandoIndiceDeNomes());
        int turnos = 0;
        while (AntecipandoIndiceDeNomes() && turnos < 100'000) {
            QCoreApplication::processEvents();
            if (usuarioTecla && ++turnos == 3) {
                QWidget alvo;
                QKeyEvent tecla(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u("a"));
                QCoreApplication::sendEvent(&alvo, &tecla);
                EXPECT_FALSE(AntecipandoIndiceDeNomes());
            } else if (!usuarioTecla) {
                ++turnos;
            }
        }
        EXPECT_FALSE(AntecipandoIndiceDeNomes());
        if (usuarioTecla) {
            EXPECT_GT(paginasQueAListaLe(), fria / 2);
        } else {
            EXPECT_GT(turnos, 3);
            EXPECT_EQ(paginasQueAListaLe(), 0);
        }
    }
}

// On a disk that makes every read of the file slow (another program copying a large file on it, or
// the file out of the system's cache), the list of everybody by name read behind its box keeps the
// event loop turning.
TEST_F(AmbienteTeste, ListaAosPedacosNumDiscoLentoNaoParaOLaco)
{
    abreEscolaComOperador();
    db().execute(u("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5999) "
                   "INSERT INTO pessoal (\"matrícula\", nome) "
                   "SELECT printf('A2024-%05d', i), printf('PESSOA DE NOME COMPRIDO %05d', i) FROM n"));
    confereAosPedacosNumDiscoLento(
        arquivoBanco(),
        [this] {
            reinicia();
            AbreBanco();
        },
        [] { return LeitorPorNome(false); });
}

} // namespace
