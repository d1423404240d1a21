// The database-opening routine: password, missing file, one connection, values it reloads.
#include "FixtureEsquema.h"

#include "platform/dao/DaoError.h"
#include "platform/ui/MsgBox.h"

#include <QFile>

TEST_F(FixtureEsquema, ArquivoSemSenhaRecebeASenhaComTodasAsLinhas)
{
    db().open(arquivo(), QString(), true);
    for (const auto &t : schema::layoutsAtuais()) db().createTable(t.nome, t.campos, t.indices);
    for (int i = 1; i <= 3; ++i)
        insere(u("pessoal"), {{u("matrícula"), u("A2024-0000%1").arg(i)}, {u("nome"), u("JOÃO %1").arg(i)}});
    db().close();
    ASSERT_TRUE(dao::Database::isPlainDatabase(arquivo()));

    EXPECT_FALSE(abre());
    EXPECT_FALSE(dao::Database::isPlainDatabase(arquivo()));
    EXPECT_EQ(g.rspessoal.recordCount(), 3);
    g.rspessoal.seek(u("="), u("A2024-00002"));
    ASSERT_FALSE(g.rspessoal.noMatch());
    EXPECT_EQ(g.rspessoal.value(u("nome")).toString(), u("JOÃO 2"));

    reinicia();
    EXPECT_THROW(db().open(arquivo(), QString()), dao::DaoError);   // only the password opens it now
}

TEST_F(FixtureEsquema, SenhaErradaDaUmErroClaro)
{
    criaBanco();
    qputenv("KORVANDILE_DB_PASSWORD", "outra-senha");
    try {
        AbreBanco();
        ADD_FAILURE() << "abriu com a senha errada";
    } catch (const dao::DaoError &e) {
        EXPECT_EQ(e.number(), dao::errNotValidPassword);
        EXPECT_FALSE(e.description().isEmpty());
    }
    qunsetenv("KORVANDILE_DB_PASSWORD");
    EXPECT_FALSE(db().isOpen());
}

TEST_F(FixtureEsquema, ArquivoFaltando)
{
    struct Caso {
        int resposta;
        bool restaura;
        bool encerra;
    };
    for (const Caso c : {Caso{vbNo, false, true}, Caso{vbYes, false, true}, Caso{vbYes, true, false}}) {
        SCOPED_TRACE(c.resposta * 10 + c.restaura);
        reinicia();
        QFile::remove(arquivo());
        caixas->limpa();
        int janelas = 0;
        GanchosAbreBanco::compactador() = [&] {
            ++janelas;
            if (c.restaura) schema::criaBancoVazio(arquivo(), senha());
        };
        caixas->espera(u("Faltando arquivo de banco de dados. Favor recuperar o backup ou reinstalar o programa."));
        caixas->espera(u("Recuperar backup"), c.resposta);
        if (c.resposta == vbYes && !c.restaura) caixas->espera(u("Não Recuperado o backup."));
        EXPECT_EQ(abre(), c.encerra);
        EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join("|").toStdString();
        EXPECT_EQ(caixas->vistas()[0].icone, vbCritical);
        EXPECT_EQ(caixas->vistas()[1].botoes, vbYesNo);
        EXPECT_EQ(janelas, c.resposta == vbYes ? 1 : 0);
        EXPECT_EQ(db().isOpen(), !c.encerra);
    }
}

TEST_F(FixtureEsquema, DentroDaTransacaoDeQuemChamaAsEscritasSaoDele)
{
    for (const bool confirma : {true, false}) {
        SCOPED_TRACE(confirma);
        reinicia();
        QFile::remove(arquivo());
        criaBanco();
        ASSERT_FALSE(abre());
        db().beginTrans();
        g.rspessoal.addNew();
        g.rspessoal[u("matrícula")] = u("A2024-00001");
        g.rspessoal.update();
        AbreBanco();   // in the middle of the caller's work, as the registration save does
        g.rspessoal.addNew();
        g.rspessoal[u("matrícula")] = u("A2024-00002");
        g.rspessoal.update();
        EXPECT_EQ(db().transactionLevel(), 1);
        confirma ? db().commitTrans() : db().rollback();
        EXPECT_EQ(db().count(u("pessoal")), confirma ? 2 : 0);
    }
}

TEST_F(FixtureEsquema, ValoresQueCadaChamadaRecarrega)
{
    criaBanco({}, [&] {
        insere(u("empresa"), {{u("razão_social"), u("ESCOLA ALFA LTDA")}, {u("fantasia"), u("ALFA")},
                              {u("cnpj"), u("12.345.678/0001-90")}, {u("insc_estadual"), u("12.345.678")},
                              {u("publico"), true}});
        insere(u("situação"), {{u("nota1"), u("")}, {u("nota2"), u("4")}, {u("texto4"), u("n")}});
        insere(u("turmas"), {{u("Turma"), u("1A")}});
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}});
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00002")}});
    });
    qint64 contagens[3] = {-1, -1, -1};
    GanchosAbreBanco::menus() = [&](qint64 p, qint64 t, qint64 c) {
        contagens[0] = p;
        contagens[1] = t;
        contagens[2] = c;
    };
    g.cancelado = u("sim");
    g.avisotroca = u("S");
    g.notaminimarec = 7;
    ASSERT_FALSE(abre());
    EXPECT_EQ(g.cancelado.toString(), u("NÃO"));
    EXPECT_EQ(g.avisotroca.toString(), u("N"));
    EXPECT_EQ(g.senhamestre, u("TOLVEK58143629"));
    EXPECT_EQ(g.simbolomoeda.toString(), u("R$ "));
    EXPECT_EQ(g.versaosistema.toString(), u("KORVANDILE / 2017    -     14/01/11"));
    EXPECT_EQ(g.tipoescola, u("Público"));
    EXPECT_EQ(g.razaosocial.toString(), u("ESCOLA ALFA LTDA"));
    EXPECT_EQ(g.nomefantasia.toString(), u("ALFA"));
    EXPECT_EQ(g.cnpjescola.toString(), u("12.345.678/0001-90"));
    EXPECT_EQ(g.inscestadual.toString(), u("12.345.678"));
    EXPECT_EQ(g.notaaprovacao.toString(), u(""));      // an empty text is taken as it is
    EXPECT_EQ(g.notarecuperacao.toString(), u("4"));
    EXPECT_EQ(g.textoaprovado.toString(), u("Aprovado"));
    EXPECT_EQ(g.arredondamedia, u("N"));
    EXPECT_EQ(g.notaminimarec, 5);                    // an unset minimum recovery grade is 5
    EXPECT_EQ(contagens[0], 2);
    EXPECT_EQ(contagens[1], 1);
    EXPECT_EQ(contagens[2], 0);

    // A window re-points or moves a shared recordset; the next call gives the table back.
    g.rspessoal.setIndex(u("indnome"));
    g.rspessoal.moveLast();
    g.rscursos = db().openQuery(u("cursos"), u("1 = 0"));
    AbreBanco();
    EXPECT_TRUE(g.rscursos.isTable());
    EXPECT_EQ(g.rscursos.index().toLower(), u("primarykey"));
    EXPECT_EQ(g.rspessoal.index().toLower(), u("primarykey"));
    EXPECT_EQ(g.rspagamentos.index().toLower(), u("secundarykey"));
}

TEST_F(FixtureEsquema, ArredondamentoEPadroesDaSituacao)
{
    struct Caso {
        const char *texto4;   // nullptr: no row at all
        const char *esperado;
    };
    for (const Caso c : {Caso{nullptr, "S"}, Caso{"s", "S"}, Caso{"x", "S"}, Caso{" ", "S"}, Caso{"", "S"}}) {
        SCOPED_TRACE(c.texto4 ? c.texto4 : "(sem linha)");
        reinicia();
        QFile::remove(arquivo());
        criaBanco({}, [&] {
            if (c.texto4) insere(u("situação"), {{u("texto4"), u(c.texto4)}});
        });
        ASSERT_FALSE(abre());
        EXPECT_EQ(g.arredondamedia, u(c.esperado));
        EXPECT_EQ(g.notaaprovacao.toString(), u("5"));
        EXPECT_EQ(g.tipoescola, u("Privado"));
        if (!c.texto4) {
            EXPECT_EQ(g.notaminimarec, 5);
        }
    }
}

TEST_F(FixtureEsquema, PassoEsperaATransacaoDeQuemChamaTerminar)
{
    // A step commits and ends the program: run inside a caller's transaction it would take the
    // caller's pending writes down with it. It waits for the next opening outside one.
    criaBanco();
    ASSERT_FALSE(abre());
    db().dropField(u("documentos"), u("obs"));
    schema::esqueceEsquemaAtual();

    db().beginTrans();
    g.rspessoal.addNew();
    g.rspessoal[u("matrícula")] = u("A2024-00001");
    g.rspessoal.update();
    EXPECT_FALSE(abre());
    EXPECT_TRUE(caixas->vistas().isEmpty()) << caixas->textos().join("|").toStdString();
    EXPECT_FALSE(schema::esquemaAtual());
    EXPECT_FALSE(db().fieldExists(u("documentos"), u("obs")));
    EXPECT_EQ(db().transactionLevel(), 1);
    db().commitTrans();
    EXPECT_EQ(db().count(u("pessoal")), 1);

    caixas->espera(u("O seu Sistema Korvandile foi atualizado com sucesso. Tabela documentos. Precisa ser reiniciado."));
    EXPECT_TRUE(abre());
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join("|").toStdString();
    reabreParaConferir();
    EXPECT_TRUE(db().fieldExists(u("documentos"), u("obs")));
    EXPECT_EQ(db().count(u("pessoal")), 1);
}
