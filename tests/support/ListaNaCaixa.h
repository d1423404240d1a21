// A long pick list typed into as a user types into it right after its window opened: the box made
// as the windows make it, a click into it, then the keys, with the rest of the list still unread.
#pragma once

#include "bench/schema/Paradas.h"
#include "core/AbreBanco.h"
#include "core/ListaPessoas.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "tests/support/Digita.h"
#include "tests/support/DiscoComFalhas.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <functional>

struct DigitadoNaLista {
    QString texto;            // the box's text after the last key
    bool listaLida = false;   // whether the whole list had been read by then
};

// `leitor` gives the list `pedaco` people or so at a time; the event loop does not turn while the
// keys come, so nothing more is read unless a key makes it.
inline DigitadoNaLista digitaNaLista(const LeitorPessoas &leitor, qsizetype pedaco, const QString &teclas)
{
    QWidget janela;
    auto *caixa = new QComboBox(&janela);
    caixa->setEditable(true);
    caixa->setGeometry(10, 10, 300, 24);
    const LeitorPessoas aosPoucos(
        [le = leitor.le, pedaco](ListaDePessoas &l, const LimiteDeLeitura &limite) {
            return le(l, {std::min(limite.linhas, pedaco), limite.ateNs});
        },
        leitor.procura);
    auto *lista = new ModeloPessoas(aosPoucos, caixa);
    PoeNaCaixa(caixa, lista);
    janela.show();
    QApplication::setActiveWindow(&janela);
    QTest::mouseClick(caixa->lineEdit(), Qt::LeftButton);
    digita(caixa, teclas);
    return {caixa->currentText(), lista->completo()};
}

// What the box holds after `teclas` typed over the whole list `itens`: the text as typed, then the
// rest of the first item that begins with it, letter case aside.
inline QString completadoNaListaInteira(const QStringList &itens, const QString &teclas)
{
    for (const QString &i : itens)
        if (i.startsWith(teclas, Qt::CaseInsensitive)) return teclas + i.mid(teclas.size());
    return teclas;
}

// `quantos` students named "AAA 00001" on, ahead of every other name, in one transaction: more than
// a window's list reads at once, so that every other name lies in the part read later.
inline void alunosNaFrente(int quantos)
{
    dao::Transacao t;
    dao::Recordset rs = dao::Database::instance().openTable(QStringLiteral("pessoal"));
    for (int i = 1; i <= quantos; ++i) {
        rs.addNew();
        rs[QStringLiteral("matrícula")] = QStringLiteral("A1999-%1").arg(i, 5, 10, QLatin1Char('0'));
        rs[QStringLiteral("nome")] = QStringLiteral("AAA %1").arg(i, 5, 10, QLatin1Char('0'));
        rs.update();
    }
    t.commit();
}

// A window's list of the students by name put into its box again, as the window puts it when it
// opens: the first piece is there at once and the rest is read only some milliseconds later, so a
// click and keys that come now find the rest unread, as a user's who types right away do.
inline ModeloPessoas *listaRecemAberta(QComboBox *caixa)
{
    auto *lista = new ModeloPessoas(LeitorPorNome(true), caixa);
    PoeNaCaixa(caixa, lista);
    return lista;
}

// How the event loop turned while a list came behind its box: the longest it went without turning,
// and the same for a loop with nothing to do over as long right after, what the machine alone
// keeps it from turning now (bench/schema/Paradas.h), in ms.
struct ParadasDaLeitura {
    double lendo = 0, ociosa = 0;
    bool lida = false;    // whether the list came whole
    double leitura = 0;   // on a slowed disk, the longest one read of the file took, in ms
};

// `leitor`'s list put into a box as the windows put it, its rest read while the event loop runs.
inline ParadasDaLeitura paradasLendoAosPoucos(LeitorPessoas leitor)
{
    QComboBox caixa;
    caixa.setEditable(true);
    auto *lista = new ModeloPessoas(std::move(leitor), &caixa);
    PoeNaCaixa(&caixa, lista);
    QElapsedTimer t;
    t.start();
    ParadasDaLeitura p;
    p.lendo = bench::maiorParada([lista] { return lista->completo(); }, 60000);
    p.lida = lista->completo();
    p.ociosa = bench::paradaOciosa(double(t.elapsed()));
    return p;
}

// The same on a disk that makes every read of the school's file `arquivo` `ms` slower (another
// program copying a large file on it, or the file out of the system's cache), the list's reader
// made by `leitor` over a connection opened anew by `reabre` (its cache holds none of the list).
// The start's refresh of the statistics is over and taken in by the connection first: the schema
// read again once, not a piece's work.
inline ParadasDaLeitura paradasNumDiscoLento(const QString &arquivo, int ms, const std::function<void()> &reabre,
                                             const std::function<LeitorPessoas()> &leitor)
{
    DiscoComFalhas disco;
    reabre();
    AtualizaEstatisticas();
    dao::Database::instance().select(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    disco.lentoEmCadaLeitura(QFileInfo(arquivo).fileName(), ms * 1000);
    ParadasDaLeitura p = paradasLendoAosPoucos(leitor());
    p.leitura = disco.maiorEsperaMs();
    disco.lentoEmCadaLeitura(QString(), 0);
    return p;
}

// On a disk that makes every read of `arquivo` 5 ms slower, the list made by `leitor` (over a connection
// opened anew by `reabre`) comes whole, and the event loop turns as a loop with nothing to do turns,
// but for a piece's time and one read: a piece ends by the clock, however few rows the disk lets it
// read meanwhile.
inline void confereAosPedacosNumDiscoLento(const QString &arquivo, const std::function<void()> &reabre,
                                           const std::function<LeitorPessoas()> &leitor)
{
    constexpr int kLeituraMs = 5;
    const ParadasDaLeitura p = paradasNumDiscoLento(arquivo, kLeituraMs, reabre, leitor);
    ASSERT_TRUE(p.lida);
    // A piece reads for its 8 ms and then a row, which may wait for one read; the loop may take
    // the next piece before it turns to a timer.
    EXPECT_LT(p.lendo, p.ociosa + 2 * (8 + p.leitura)) << "ociosa " << p.ociosa << ", leitura " << p.leitura;
}
