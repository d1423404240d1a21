// How the grade windows are reached: nobody registered, and one student from the registration window.
#include "FixtureNotas.h"

#include "grades/AbreNotas.h"
#include "grades/frmsituacao.h"
#include "tests/support/Modal.h"

// The school and operator exist but nobody is registered, so AbreNotas only shows the message and
// never loads the grade window.
TEST_F(AmbienteTeste, NotasSemNinguemCadastradoNaoAbre)
{
    abreEscolaComOperador();
    caixas->espera(u("Não há registros no banco de dados."));
    COM_CAIXAS(AbreNotas());
    EXPECT_FALSE(IsLoaded<frmnotas>());
    EXPECT_CAIXAS_OK(*caixas);
}

TEST_F(FixtureNotas, NotasDeUmAlunoAbremComOAlunoMostrado)
{
    bool mostrado = false;
    quandoAbrir<frmnotas>([&mostrado](frmnotas &f) {
        mostrado = f.linhaMostrada(1) && f.txtcurso->text() == u("INFORMÁTICA");
        Unload<frmnotas>();
    });
    // The first argument is the list item: the name padded to 51 characters, then the number. The
    // window opens with that student's first row and course shown.
    AbreNotasPara(u("MARIA SILVA").leftJustified(51) + u("A2024-00001"), u("A2024-00001"));
    EXPECT_TRUE(mostrado);

    int vezes = 0;
    // AbreSituacao must open the grade rules window exactly once.
    fechaAoAbrir<frmsituação>(&vezes);
    AbreSituacao();
    EXPECT_EQ(vezes, 1);
}
