// Which databases may take the school's place: the program's own schema as any of its versions left
// it for the upgrade steps, and nothing else, told in words.
#include "FixtureEsquema.h"

#include "platform/dao/CopiaOnline.h"
#include "schema/BancoDaEscola.h"

#include <QFile>

using schema::TabelaLayout;

namespace {

// Fixture for these tests: each check rebuilds the file, reopens it and compares the examination's
// verdict with its list of differences.
class ExameDoBanco : public FixtureEsquema {
protected:
    // The differences examinaEsquema finds in escola.mdb for a file to take the school's place (empty
    // when it accepts it).
    QStringList diferencas()
    {
        // diferencas opens the file itself and closes it before returning, so callers close db()
        // first, as every test here does.
        reinicia();
        db().open(arquivo(), senha());
        QStringList d;
        const auto estado = schema::examinaEsquema(dao::leEsquema(db()), &d);
        // The verdict and the list must agree: DaEscola exactly when no difference was reported.
        // On a mismatch the differences are printed joined by "|".
        EXPECT_EQ(estado == schema::EstadoBanco::DaEscola, d.isEmpty()) << d.join("|").toStdString();
        db().close();
        return d;
    }

    void novoBancoVazio()
    {
        reinicia();
        // The old file is removed so that criaBancoVazioEm starts from no file at all.
        QFile::remove(arquivo());
        criaBancoVazioEm(arquivo(), senha());
    }
};

// Turns the current layouts back into an older file's. It drops the columns the upgrade steps add,
// narrows the first field of historico to 15, and removes historico's Primarykey index and every
// index of notas.
void tiraColunasDosPassos(QList<TabelaLayout> &l)
{
    tiraCampos(l, u("boleto"), nomes(schema::colunasBoletoOutros()));
    tiraCampos(l, u("cursos"), nomes(schema::colunasCursosMaterias()));
    tiraCampos(l, u("notas"), nomes(schema::colunasNotasMaterias() + schema::colunasNotasRecuperacao()));
    tiraCampos(l, u("historico"),
               nomes(schema::colunasHistoricoMaterias() + schema::colunasHistoricoConclusao()) +
                   QStringList{u("operador"), u("ocorrência")});
    tiraCampos(l, u("caixa"), {u("data_lançamento")});
    tiraCampos(l, u("situação"), {u("texto4"), u("notarec")});
    tiraCampos(l, u("empresa"), {u("publico")});
    tiraCampos(l, u("documentos"), {u("obs")});
    tiraCampos(l, u("pessoal"), nomes(schema::colunasPagador()));
    tiraCampos(l, u("morto"), nomes(schema::colunasPagador()));
    tiraCampos(l, u("financeira"), nomes(schema::colunasFinanceiraTaxas()));
    tiraCampos(l, u("pagamentos"), {u("Ano_Matrícula")});
    // Each month table loses its "ano" column.
    for (const auto &m : schema::tabelasMeses()) tiraCampos(l, m, {u("ano")});
    for (auto &t : l) {
        if (t.nome == u("historico")) {
            // Only the size of campos[0] changes; its name and type stay as the layout gives them.
            t.campos[0].size = 15;
            t.indices.removeIf([](const dao::IndexDef &i) { return i.name == u("Primarykey"); });
        }
        if (t.nome == u("notas")) t.indices.clear();
    }
}

}   // namespace

// Each case builds a fresh file from the layouts changed by its function. The examination must
// then find no difference.
TEST_F(ExameDoBanco, OsArquivosDoProgramaDeCadaVersaoSaoAceitos)
{
    struct Caso {
        const char *descricao;
        std::function<void(QList<TabelaLayout> &)> muda;
    };
    const QList<Caso> casos = {
        {"o layout atual", {}},
        {"sem as tabelas que os criadores fazem",
         [](QList<TabelaLayout> &l) {
             // Seven tables are dropped from the layouts, so the file starts without them.
             for (auto t : {"morto", "historico", "declara_e_diploma", "boleto", "atemp_sempgt", "caixa", "opusua"})
                 tiraTabela(l, u(t));
         }},
        {"sem as colunas e os índices que os passos acrescentam", tiraColunasDosPassos},
        {"pessoas antes da conversão, com diário e mudança de turma",
         [](QList<TabelaLayout> &l) {
             // The four pessoal fields are removed and three of them appended again as text of
             // widths 10, 2 and 50. nascimento_ant is left out.
             tiraCampos(l, u("pessoal"),
                        {u("nascimento_ant"), u("numero_no_diário"), u("mudança_de_turma"), u("nascimento")});
             for (auto &t : l)
                 if (t.nome == u("pessoal"))
                     t.campos << dao::FieldDef{u("nascimento"), dao::dbText, 10}
                              << dao::FieldDef{u("numero_no_diário"), dao::dbText, 2}
                              << dao::FieldDef{u("mudança_de_turma"), dao::dbText, 50};
         }},
        {"pessoas depois da primeira partida antiga",
         [](QList<TabelaLayout> &l) {
             tiraCampos(l, u("pessoal"), {u("numero_no_diário"), u("mudança_de_turma"), u("nascimento")});
             for (auto &t : l)
                 if (t.nome == u("pessoal")) t.campos << dao::FieldDef{u("nascimento"), dao::dbText, 10};
         }},
        {"senhas em coluna estreita",
         [](QList<TabelaLayout> &l) {
             // The second field of opusua is given width 50.
             for (auto &t : l)
                 if (t.nome == u("opusua")) t.campos[1].size = 50;
         }},
        {"campos antes de alargados", camposAntesDeAlargados},
        {"taxas inteiras",
         [](QList<TabelaLayout> &l) {
             // Every financeira field whose name ends in "2" becomes an integer.
             for (auto &t : l)
                 if (t.nome == u("financeira"))
                     for (auto &c : t.campos)
                         if (c.name.endsWith(u("2"))) c.type = dao::dbInteger;
         }},
    };
    // SCOPED_TRACE names the case in any failure. The file is removed before criaBanco so no
    // earlier case's tables remain.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        reinicia();
        QFile::remove(arquivo());
        criaBanco(c.muda);
        EXPECT_EQ(diferencas(), QStringList());
    }

    // The empty database the program makes, with its indexes outside the layouts and, once a start
    // has taken them, the planner's statistics.
    novoBancoVazio();
    db().open(arquivo(), senha());
    insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}, {u("nome"), u("ANA")}});
    // analyze makes SQLite create sqlite_stat1, which the next line confirms. The examination must
    // then pass over that table.
    db().analyze();
    EXPECT_EQ(db().scalar(u("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")).toLong(), 1);
    db().close();
    EXPECT_EQ(diferencas(), QStringList());

    // And an older file once starts have taken it (each step asks for the next start; they are all
    // answered yes): every index a start makes is the program's.
    struct Sim : ui::RespondeCaixas {
        Sim() : anterior(instala(this)) {}
        ~Sim() override { instala(anterior); }
        void responde(ui::CaixaVista &c) override { c.resposta = c.botoes == vbYesNo ? vbYes : vbOK; }
        ui::RespondeCaixas *anterior;
    } sim;
    reinicia();
    QFile::remove(arquivo());
    criaBanco(tiraColunasDosPassos);
    // Starts are repeated while abre() succeeds, with reinicia between them. The bound of 20 ends
    // the loop even if the upgrade never settles.
    for (int partida = 0; partida < 20 && abre(); ++partida) reinicia();
    EXPECT_TRUE(schema::esquemaAtual());
    EXPECT_EQ(diferencas(), QStringList());
}

TEST_F(ExameDoBanco, OQueOProgramaNaoFazEhDitoEmPalavras)
{
    struct Caso {
        const char *descricao;
        std::function<void()> muda;
        QStringList diferencas;
    };
    // The firm's table made again as the program makes it, but for `de` in its statement put as `para`:
    // every field of its type still, its index as the program makes it.
    auto redefineEmpresa = [&](const char *de, const char *para) {
        return [this, de, para] {
            const QList<dao::FieldDef> campos = db().fields(u("empresa"));
            QString sql = dao::Database::tableStatement(u("empresa"), campos);
            // ASSERT_TRUE leaves only this closure when it fails. The table then stays as it was
            // and the case fails on its expected differences.
            ASSERT_TRUE(sql.contains(u(de)));
            sql.replace(u(de), u(para));
            db().dropTable(u("empresa"));
            db().execute(sql);
            // Dropping the table took its index, so the program's Primarykey on cnpj is made
            // again.
            db().createIndex(u("empresa"), {u("Primarykey"), u("cnpj")});
        };
    };
    const QString naoEDoPrograma = u("a definição da tabela \"empresa\" não é a do programa");
    const QList<Caso> casos = {
        {"tabela tal como o programa a faz", redefineEmpresa("\"firma\"", "\"firma\""), {}},
        {"restrição que nenhuma linha passa", redefineEmpresa("BOOLEAN)", "BOOLEAN, CHECK(0))"), {naoEDoPrograma}},
        {"campo que não pode ficar vazio",
         redefineEmpresa("\"firma\" VARCHAR(100) COLLATE PTBR", "\"firma\" VARCHAR(100) COLLATE PTBR NOT NULL"),
         {naoEDoPrograma}},
        {"campo com valor de partida",
         redefineEmpresa("\"firma\" VARCHAR(100) COLLATE PTBR", "\"firma\" VARCHAR(100) COLLATE PTBR DEFAULT 'X'"),
         {naoEDoPrograma}},
        {"campo em outra ordem de texto",
         redefineEmpresa("\"firma\" VARCHAR(100) COLLATE PTBR", "\"firma\" VARCHAR(100) COLLATE NOCASE"),
         {naoEDoPrograma}},
        {"campo de valor único",
         redefineEmpresa("\"firma\" VARCHAR(100) COLLATE PTBR", "\"firma\" VARCHAR(100) COLLATE PTBR UNIQUE"),
         {naoEDoPrograma, u("o índice \"sqlite_autoindex_empresa_1\" não é do programa")}},
        {"gatilho que apaga as outras pessoas",
         [&] {
             db().execute(u("CREATE TRIGGER apaga_os_outros AFTER INSERT ON pessoal BEGIN "
                            "DELETE FROM pessoal WHERE rowid <> new.rowid; END"));
         },
         {u("há um gatilho (\"apaga_os_outros\", na tabela \"pessoal\"), que o programa não cria")}},
        {"visão",
         [&] { db().execute(u("CREATE VIEW alunos AS SELECT nome FROM pessoal")); },
         {u("há uma visão (\"alunos\"), que o programa não cria")}},
        {"tabela a mais",
         [&] {
             db().createTable(u("clientes"), {{u("nome"), dao::dbText, 50}});
         },
         {u("a tabela \"clientes\" não é do programa")}},
        {"campo a mais",
         [&] {
             db().addField(u("pessoal"), {u("extra"), dao::dbText, 10});
         },
         {u("o campo \"extra\" da tabela \"pessoal\" não é do programa")}},
        {"campo de outro tipo",
         [&] {
             db().dropField(u("empresa"), u("cidade"));
             // Same name, long instead of text, so the type check rather than the field-set check
             // reports it.
             db().addField(u("empresa"), {u("cidade"), dao::dbLong, 0});
         },
         {u("o campo \"cidade\" da tabela \"empresa\" é de outro tipo")}},
        {"campo alargado com um tamanho que nenhuma versão deu",
         [&] {
             db().dropField(u("historico"), u("curso"));
             // Only the width differs from the program's text field, yet it is still reported as
             // another type.
             db().addField(u("historico"), {u("curso"), dao::dbText, 45});
         },
         {u("o campo \"curso\" da tabela \"historico\" é de outro tipo")}},
        {"índice que o programa não faz",
         [&] { db().execute(u("CREATE INDEX espiao ON pessoal (nome)")); },
         {u("o índice \"espiao\" não é do programa")}},
        {"índice do programa refeito de outro modo",
         [&] {
             // The program's index is remade as UNIQUE on the same column. It is reported by its
             // short name within pessoal, while pessoal_turma keeps its full name in the message.
             db().execute(u("DROP INDEX \"pessoal.indnome\""));
             db().execute(u("CREATE UNIQUE INDEX \"pessoal.indnome\" ON pessoal (nome)"));
             db().execute(u("DROP INDEX pessoal_turma"));
             db().execute(u("CREATE INDEX pessoal_turma ON pessoal (nome)"));
         },
         {u("o índice \"indnome\" da tabela \"pessoal\" não é o do programa"),
          u("o índice \"pessoal_turma\" não é o do programa")}},
        {"índice que falta",
         [&] { db().dropIndex(u("turmas"), u("Secundarykey")); },
         {u("falta o índice \"Secundarykey\" na tabela \"turmas\"")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        // Every case starts from a fresh empty database and changes it with the file open. It is
        // closed before diferencas reopens it.
        novoBancoVazio();
        db().open(arquivo(), senha());
        c.muda();
        db().close();
        EXPECT_EQ(diferencas(), c.diferencas);
    }

    // People with one column: every field it lacks and the indexes on them, but not the fields an
    // upgrade step would add.
    novoBancoVazio();
    db().open(arquivo(), senha());
    // pessoal is replaced by a table holding only nome.
    db().dropTable(u("pessoal"));
    db().createTable(u("pessoal"), {{u("nome"), dao::dbText, 50}});
    db().close();
    const QStringList d = diferencas();
    // Missing fields come first, starting with matrícula, and the two missing indexes come last.
    EXPECT_EQ(d.value(0), u("falta o campo \"matrícula\" na tabela \"pessoal\""));
    EXPECT_TRUE(d.contains(u("falta o campo \"observação\" na tabela \"pessoal\"")));
    EXPECT_EQ(d.mid(d.size() - 2), (QStringList{u("falta o índice \"Primarykey\" na tabela \"pessoal\""),
                                                u("falta o índice \"indnome\" na tabela \"pessoal\"")}));
    // nome exists, and resppgt and nascimento are not reported as missing, so they must not
    // appear.
    for (const QString &campo : {u("nome"), u("resppgt"), u("nascimento")})
        EXPECT_FALSE(d.join("|").contains(u("campo \"%1\"").arg(campo))) << campo.toStdString();
    // 23 missing fields plus 2 missing indexes.
    EXPECT_EQ(d.size(), 23 + 2);

    // Without one of the school's tables, a file is another program's, whatever else it holds.
    novoBancoVazio();
    db().open(arquivo(), senha());
    db().execute(u("CREATE VIEW alunos AS SELECT nome FROM pessoal"));
    // Without turmas the file is Estranho whatever else it holds. No list pointer is passed here.
    db().dropTable(u("turmas"));
    EXPECT_EQ(schema::examinaEsquema(dao::leEsquema(db())), schema::EstadoBanco::Estranho);
    db().close();
}
