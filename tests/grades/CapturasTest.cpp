// Pictures of the grade window and the grade rules window, and both sheets as PDF files, for a look
// by eye (KVD_CAPTURAS set, under X).
#include "FixtureNotas.h"

#include "grades/frmsituacao.h"
#include "platform/ui/Printer.h"
#include "platform/ui/QPrinterBackend.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPrinter>

TEST_F(FixtureNotas, Capturas)
{
    // The test runs only when KVD_CAPTURAS is set, and its value is the folder where the pictures
    // and PDFs are saved.
    if (qEnvironmentVariableIsEmpty("KVD_CAPTURAS")) GTEST_SKIP();
    const QString pasta = qEnvironmentVariable("KVD_CAPTURAS");
    // Grades for slots 1 and 3 are written before the database opens, so the student's window has
    // filled rows to show.
    insere(u("notas"), {{u("matrícula"), u("A2024-00001")}, {u("ano"), u("2024")}, {u("matéria1_nota1"), u("7,5")},
                        {u("matéria1_nota2"), u("8")}, {u("matéria3_nota1"), u("3")}, {u("matéria3_nota2"), u("4")}});
    AbreBanco();
    auto &f = janela();
    f.show();
    QApplication::processEvents();
    f.grab().save(pasta + u("/frmnotas_vazia.png"));
    f.cbonome->showPopup();
    QApplication::processEvents();
    f.cbonome->view()->window()->grab().save(pasta + u("/frmnotas_lista.png"));
    f.cbonome->hidePopup();
    // The grade window is captured empty, then with its name list open, then with the student
    // found and averages by 2.
    localiza("A2024-00001");
    f.cbomediapor->setCurrentText(u("2"));
    QApplication::processEvents();
    f.grab().save(pasta + u("/frmnotas_aluno.png"));
    // The first Confirma click opens the grades for typing. The second click, after the picture,
    // confirms them.
    f.cmdconfirma_Click();
    f.linhas[2].nota[2]->setText(u("2"));
    f.linhas[2].rec->setText(u("6"));
    QApplication::processEvents();
    f.grab().save(pasta + u("/frmnotas_digitando.png"));
    f.cmdconfirma_Click();

    auto &p = ui::Printer::padrao();
    // The loop saves the grade sheet to boletim.pdf first, then the individual sheet to
    // ficha_individual.pdf.
    for (bool individual : {false, true}) {
        p.usaDestino(ui::QPrinterBackend::pdf(pasta + (individual ? u("/ficha_individual.pdf") : u("/boletim.pdf"))));
        individual ? f.cmdindividual_Click() : f.cmdimprimir_Click();
    }
    Unload<frmnotas>();

    auto &s = Form<frmsituação>();
    s.show();
    QApplication::processEvents();
    s.grab().save(pasta + u("/frmsituacao.png"));
}
