// The backup window's fixture, shared by the tests of the backup and the restore: a program folder,
// settings and a drive of their own for each test, a school made as the program makes it, the window
// with that drive chosen, and scripted boxes that may look at the window as a box comes up.
#pragma once

#include "platform/archive/ArquivoZip.h"
#include "platform/dao/Database.h"
#include "platform/ui/CaixasReais.h"
#include "platform/ui/CaixasRoteiro.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "platform/ui/Relogio.h"
#include "reports/frmCompactador.h"
#include "reports/modAddZip.h"
#include "schema/Esquema.h"
#include "schema/Layouts.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "tests/support/ArquivosHostis.h"
#include "tests/support/Caixas.h"
#include "tests/support/Capturas.h"
#include "tests/support/Configuracoes.h"
#include "tests/support/EventosReais.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// The words that end the restore's box of a read the disk refused, after what it refused and why.
const QString depoisDaLeituraRecusada =
    u("\n\nO sistema não deixou ler o que a recuperação do backup precisa, e nada foi alterado: o backup não foi "
      "posto no lugar. Verifique o disco (ou peça a quem cuida do computador que o verifique) e recupere o backup de "
      "novo.");

// Real boxes while it lives, each drawn into a picture named `nome` and its number, and answered at once:
// "Sim" to the question before a restore (which defaults to "Não"), the default button otherwise.
struct CaixasDesenhadas : ui::RespondeCaixas {
    explicit CaixasDesenhadas(const QString &nome = u("frmCompactador-caixa")) : nome(nome), anterior(instala(this)) {}
    ~CaixasDesenhadas() override { instala(anterior); }
    void responde(ui::CaixaVista &c) override
    {
        static int vistas = 0;
        const QString arquivo = pastaCapturas() + nome + u("%1.png").arg(++vistas);
        QTimer::singleShot(100, [arquivo] {
            if (QWidget *caixa = QApplication::activeModalWidget()) {
                caixa->grab().save(arquivo);
                for (QPushButton *b : caixa->findChildren<QPushButton *>())
                    if (b->text() == u("Sim")) return b->click();
                QTest::keyClick(caixa, Qt::Key_Return);
            }
        });
        ui::CaixasReais().responde(c);
    }
    QString nome;
    ui::RespondeCaixas *anterior;
};

// Scripted boxes that also let a test look at the window at the moment a box comes up, or take a
// box whatever it says (`aceita`), to look at its text afterwards. The question before a restore is
// answered "Sim" outside the script (and left out of the record) unless `confirmaRestauracao` is off.
struct CaixasComOlho : ui::CaixasRoteiro {
    std::function<void()> aoMostrar;
    bool aceita = false;
    QString entrada;   // what `aceita` answers an input box
    bool confirmaRestauracao = true;
    // Boxes that only inform (of a key kept, a file moved to the school's key), and those `foraDoRoteiro`
    // picks, are taken outside the script and kept in `avisos`.
    bool aceitaAvisos = false;
    std::function<bool(const ui::CaixaVista &)> foraDoRoteiro;
    QStringList avisos;
    void responde(ui::CaixaVista &c) override
    {
        if (confirmaRestauracao && c.icone == vbQuestion && c.texto.contains(QStringLiteral("backup gravado em"))) {
            c.resposta = vbYes;
            return;
        }
        if (c.tipo == ui::CaixaVista::Mensagem &&
            ((aceitaAvisos && c.icone == vbInformation) || (foraDoRoteiro && foraDoRoteiro(c)))) {
            avisos << c.texto;
            c.resposta = vbOK;
            return;
        }
        if (aoMostrar) aoMostrar();
        if (aceita && c.tipo == ui::CaixaVista::Entrada)
            esperaEntrada(c.texto, entrada);
        else if (aceita)
            espera(c.texto);
        CaixasRoteiro::responde(c);
    }
};

class CompactadorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid() && drive.isValid());
        qputenv("KORVANDILE_HOME", pasta.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (pasta.path() + "/config").toUtf8());
        // The second file of the keys out of the settings folder, and out of the program folder's listing.
        qputenv("XDG_STATE_HOME", (pasta.path() + "/config/estado").toUtf8());
        qunsetenv("KORVANDILE_DB_PASSWORD");
        ui::Configuracao::defineSenhaBancoDestaExecucao({});
        ui::Encerramento::modoTeste(true);
        ui::Encerramento::limpa();
        ui::Relogio::fixa(QDate(2024, 3, 15));
        instalacaoComChave();
        reinicia();
        caixas = std::make_unique<CaixasComOlho>();
    }

    // An installation as the program sets one up: settings with a database key and a master password
    // of its own, readable by their owner alone.
    static constexpr const char *chaveDaInstalacao = "chave sorteada desta instalação";
    static constexpr const char *mestreDaInstalacao = "MESTREDESTAESCOLA";
    void instalacaoComChave()
    {
        gravaConfiguracoes(QByteArray("[seguranca]\nsenha_banco=") + chaveDaInstalacao + "\nsenha_mestre=" +
                           mestreDaInstalacao + "\n");
    }
    // The settings file holding `conteudo`, as an installation keeps it (readable by its owner alone).
    static void gravaConfiguracoes(const QByteArray &conteudo) { ASSERT_TRUE(configuracoes::grava(conteudo)); }
    // Another computer's school of `pessoas`, its backup on the drive made under that computer's key (its
    // settings stay in place); the program folder left without a database. That key.
    QString backupDeOutroComputador(const QStringList &pessoas)
    {
        const QString chave = u("chave do computador antigo");
        gravaConfiguracoes("[seguranca]\nsenha_banco=" + chave.toUtf8() + "\nsenha_mestre=MESTREDOANTIGO\n");
        criaBanco(pessoas);
        janela().cmdCompactar_Click();
        UnloadAll();
        reinicia();
        QFile::remove(banco());
        // That computer's key stays there: this installation never held it.
        configuracoes::esqueceChaves();
        return chave;
    }
    // One whose settings predate keys of their own: none at all.
    void semConfiguracoes()
    {
        QDir(QFileInfo(ui::Configuracao::arquivo()).absolutePath()).removeRecursively();
        configuracoes::esqueceChaves();
    }

    void TearDown() override
    {
        UnloadAll();
        caixas.reset();
        reinicia();
        ui::Relogio::solta();
        GanchosAbreBanco::compactador() = nullptr;
        archive::espacoLivre() = nullptr;
    }

    dao::Database &db() { return dao::Database::instance(); }
    QString banco() const { return pasta.filePath("escola.mdb"); }
    QString arquivoBackup() const { return drive.filePath("kvd_bck.qbk"); }

    // A new run of the program, with an administrator logged in: the one who may restore.
    void reinicia()
    {
        reiniciaGlobais();
        g.operadoratual = u("ANA");
        g.cargooperador = u("ADMINISTRADOR");
        if (db().isOpen()) db().close();
        schema::esqueceEsquemaAtual();
    }

    // A school database at the latest layout with the given people, opened as the program opens it.
    void criaBanco(const QStringList &pessoas)
    {
        db().open(banco(), ui::Configuracao::senhaBanco(), true);
        for (const auto &t : schema::layoutsAtuais()) db().createTable(t.nome, t.campos, t.indices);
        for (const QString &p : pessoas) insere(p);
        db().close();
        AbreBanco();
        AtualizaEstatisticas();   // the start's refresh, ended: a close would stop it
    }

    void insere(const QString &nome)
    {
        dao::Recordset rs = db().openTable(u("pessoal"));
        rs.addNew();
        rs.setValue(u("matrícula"), QString(u("A2024-%1")).arg(rs.recordCount() + 1, 5, 10, QLatin1Char('0')));
        rs.setValue(u("nome"), nome);
        rs.update();
    }

    // `quantas` people more, B0000000 on, in one save (within the caller's, when one is open).
    void insereMuitas(int quantas)
    {
        dao::Transacao t;
        for (int i = 0; i < quantas; ++i)
            db().execute(u("INSERT INTO pessoal (\"matrícula\", nome, endereço) VALUES (?, ?, ?)"),
                         {QString(u("B%1")).arg(i, 7, 10, QLatin1Char('0')), u("PESSOA %1").arg(i), QString(50, u'x')});
        t.commit();
    }

    QStringList pessoas()
    {
        QStringList r;
        for (const auto &linha : db().select(u("SELECT \"matrícula\", nome FROM pessoal ORDER BY 1")).rows)
            r << linha[0].toString() + u(" ") + linha[1].toString();
        return r;
    }

    // A school (ANA, with MARIA saved after the backup on the drive) and beside it the copy an earlier
    // restore kept (the school as the backup has it), each as it lies closed, with who is in them.
    struct EscolaComAnterior {
        QByteArray escola, anterior;
        QStringList pessoas, doBackup;
    };
    EscolaComAnterior escolaComAnterior()
    {
        EscolaComAnterior e;
        criaBanco({u("ANA")});
        janela().cmdCompactar_Click();
        UnloadAll();
        e.doBackup = pessoas();
        db().close();
        e.anterior = bytes(banco());
        AbreBanco();
        insere(u("MARIA"));
        e.pessoas = pessoas();
        reinicia();
        e.escola = bytes(banco());
        return e;
    }
    // The program folder holding them alone, the program not running.
    void poe(const EscolaComAnterior &e)
    {
        reinicia();
        for (const QString &a : noPrograma()) {
            QDir(pasta.filePath(a)).removeRecursively();
            QFile::remove(pasta.filePath(a));
        }
        ASSERT_TRUE(hostis::grava(banco(), e.escola));
        ASSERT_TRUE(hostis::grava(banco() + u(".anterior"), e.anterior));
    }

    static QByteArray bytes(const QString &f)
    {
        QFile a(f);
        return a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
    }

    // What the program folder holds, settings aside (a link to nothing too).
    QStringList noPrograma() const
    {
        QStringList r = QDir(pasta.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                                                     QDir::NoDotAndDotDot);
        r.removeAll("config");
        return r;
    }

    // The program folder while the database is open and has saved: the file, its log of saves, the
    // log's index and the record of the log's header.
    const QStringList abertoNoPrograma{"escola.mdb", "escola.mdb-shm", "escola.mdb-wal", "escola.mdb-walid"};

    static QStringList arquivosSob(const QString &raiz)
    {
        QStringList r;
        QDirIterator it(raiz, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) r << QDir(raiz).relativeFilePath(it.next());
        r.sort();
        return r;
    }

    // The window, loaded, with our temporary folder as the chosen drive.
    frmCompactador &janela()
    {
        auto &f = Form<frmCompactador>();
        f.d1->addItem(drive.path(), drive.path());
        f.d1->setCurrentIndex(f.d1->count() - 1);
        return f;
    }

    // Runs the restore; true when it ended the program.
    bool restaura(frmCompactador &f)
    {
        try {
            COM_CAIXAS(f.cmdDescompacta_Click());
            return false;
        } catch (const ui::ProgramaEncerrado &) {
            return true;
        }
    }

    // The start's restore on a folder without a database, as a clerk answers it: "Sim" to the restore the
    // start offers, and the backup restored from the window it opens. What comes after is the caller's to
    // script, before the start runs.
    ui::CaixasRoteiro &recuperacaoNaPartida()
    {
        QTimer::singleShot(0, [this] {
            restaura(janela());
            Unload<frmCompactador>();
        });
        return caixas->espera(u("Faltando arquivo de banco de dados. Favor recuperar o backup ou reinstalar o programa."))
            .espera(u("Recuperar backup"), vbYes);
    }

    // The same, telling in `tirado` whether anything was taken out of the archive.
    bool restaura(frmCompactador &f, bool &tirado)
    {
        tirado = false;
        const QObject enquanto;
        QObject::connect(f.txtZip, &QLineEdit::textChanged, &enquanto, [&tirado](const QString &t) {
            tirado = tirado || ObtemAcao(t) == archive::acaoDescompactando;
        });
        return restaura(f);
    }

    // Whether nothing in the window can start anything, as while a backup or a restore runs.
    static bool desligada(const frmCompactador &f)
    {
        return !f.cmdCompactar->isEnabled() && !f.cmdDescompacta->isEnabled() && !f.cmdcancelar->isEnabled() &&
               !f.d1->isEnabled();
    }

    // What a user may try while a backup or a restore runs: the window manager's close, a click on
    // every button, and each handler called again.
    static void tentaInterromper(frmCompactador &f)
    {
        fechaPeloGerenciador(f);
        for (QPushButton *b : {f.cmdcancelar, f.cmdDescompacta, f.cmdCompactar}) mouse(QTest::MouseClick, b);
        f.cmdDescompacta_Click();
        f.cmdCompactar_Click();
    }

    QTemporaryDir pasta, drive;
    std::unique_ptr<CaixasComOlho> caixas;
};

}   // namespace
