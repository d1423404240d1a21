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
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <limits>
#include <gtest/gtest.h>
#include <functional>

struct DigitadoNaLista {
    QString texto;            // the box's text after the last key
    bool listaLida = false;   // whether the whole list had been read by then
};

// A click into `w` as a user's, delivered at once with no turn of the event loop after it (mouse()
// turns the loop once the click is in): the rest of a list just put into a box, which is read on the
// loop's turns, stays unread until the keys that follow have come, however long they take.
inline void clicaSemVoltaDoLaco(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }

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
    clicaSemVoltaDoLaco(caixa->lineEdit());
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
// opens: the first piece is there at once and the rest is read on the event loop's turns from some
// milliseconds later, so a click (clicaSemVoltaDoLaco) and keys that come before the loop turns again
// find the rest unread, as a user's who types right away do.
inline ModeloPessoas *listaRecemAberta(QComboBox *caixa)
{
    auto *lista = new ModeloPessoas(LeitorPorNome(true), caixa);
    PoeNaCaixa(caixa, lista);
    return lista;
}

// How a list came behind its box, read a piece at a time on the event loop's turns, as its reader's
// work showed it.
struct LeituraAosPedacos {
    bool lida = false;   // whether the list came whole
    // The most rows a piece listed once its clock had ended.
    qsizetype listadasAposORelogio = 0;
    // The most pieces the loop ran one after the other before it turned to a timer.
    int pedacosSemVolta = 0;
    double lendo = 0;   // the longest the loop went without turning, in ms
};

// The list made by `leitor` over a connection opened anew by `reabre` (its cache holds none of the
// list), put into a box as the windows put it and its rest read on the event loop's turns, on a disk
// that makes every read of the school's file `arquivo` `ms` slower (another program copying a large
// file on it, or the file out of the system's cache). The start's refresh of the statistics is over
// and taken in by the connection first: the schema read again once, not a piece's work. Each piece of
// the reader's work is watched as it goes: what it had listed when its clock ended, seen at the read
// of the file under way then (or at the next one, when the clock ended between two: the rows listed
// in between count as listed before), and how many turns the loop gave a timer before it.
inline LeituraAosPedacos leAosPedacosNumDiscoLento(const QString &arquivo, int ms, const std::function<void()> &reabre,
                                                   const std::function<LeitorPessoas()> &leitor)
{
    DiscoComFalhas disco;
    reabre();
    AtualizaEstatisticas();
    dao::Database::instance().select(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    LeituraAosPedacos r;
    int voltas = 0;   // of the loop to a timer
    struct {
        const ListaDePessoas *lista = nullptr;   // of the piece under way
        qint64 ate = 0;
        qsizetype noFimDoRelogio = -1;
        int volta = -1;   // the turns before the last piece
        int seguidos = 0;
    } pedaco;
    disco.aCadaLeituraLenta([&pedaco](qint64, qint64 fim) {
        if (pedaco.lista && pedaco.noFimDoRelogio < 0 && fim >= pedaco.ate)
            pedaco.noFimDoRelogio = pedaco.lista->size();
    });
    const LeitorPessoas original = leitor();
    LeitorPessoas observado(
        [&](ListaDePessoas &lista, const LimiteDeLeitura &limite) {
            // The first piece, read while the box is filled, is no work of the loop's turns.
            if (limite.ateNs == std::numeric_limits<qint64>::max()) return original.le(lista, limite);
            pedaco.seguidos = pedaco.volta == voltas ? pedaco.seguidos + 1 : 1;
            pedaco.volta = voltas;
            r.pedacosSemVolta = std::max(r.pedacosSemVolta, pedaco.seguidos);
            pedaco.lista = &lista;
            pedaco.ate = limite.ateNs;
            pedaco.noFimDoRelogio = -1;
            const bool resta = original.le(lista, limite);
            pedaco.lista = nullptr;
            if (pedaco.noFimDoRelogio >= 0)
                r.listadasAposORelogio = std::max(r.listadasAposORelogio, lista.size() - pedaco.noFimDoRelogio);
            return resta;
        },
        original.procura);
    disco.lentoEmCadaLeitura(QFileInfo(arquivo).fileName(), ms * 1000);
    QComboBox caixa;
    caixa.setEditable(true);
    auto *lista = new ModeloPessoas(std::move(observado), &caixa);
    PoeNaCaixa(&caixa, lista);
    QEventLoop laco;
    bench::VigiaDoLaco vigia({}, [&] {
        ++voltas;
        if (lista->completo()) laco.quit();
    });
    QTimer::singleShot(60000, &laco, &QEventLoop::quit);
    vigia.comeca();
    laco.exec();
    vigia.para();
    r.lendo = vigia.maior();
    r.lida = lista->completo();
    disco.lentoEmCadaLeitura(QString(), 0);
    return r;
}

// On a disk that makes every read of `arquivo` 5 ms slower, the list made by `leitor` (over a connection
// opened anew by `reabre`) comes whole a piece at a time, each ended by its clock however few rows the
// disk lets it read meanwhile, and a key waits a piece or two at most.
inline void confereAosPedacosNumDiscoLento(const QString &arquivo, const std::function<void()> &reabre,
                                           const std::function<LeitorPessoas()> &leitor)
{
    const LeituraAosPedacos l = leAosPedacosNumDiscoLento(arquivo, 5, reabre, leitor);
    ASSERT_TRUE(l.lida);
    // Once its clock has ended, a piece lists the row it was reading then and no more (no two rows
    // here share a key): the row after it is read only to see that the run of equal keys is over.
    EXPECT_LE(l.listadasAposORelogio, 1);
    // The loop may take the next piece before it turns to a timer, never a third.
    EXPECT_LE(l.pedacosSemVolta, 2) << "parada mais longa " << l.lendo << " ms";
}
