// The registration window over a fresh school: a new student begun and every field but the name
// filled as a user fills them, for the tests that type into the window and save.
#pragma once

#include "FixtureCadastro.h"

#include "platform/ui/CaixaMascara.h"
#include "registration/frmcadastraaluno.h"
#include "tests/support/Digita.h"

#include <QCoreApplication>
#include <QDate>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QComboBox>

class JanelaCadastro : public FixtureCadastro {
protected:
    // A date as the window's date boxes write it, by the system's year form.
    static QString dataCurta(const char *dma)
    {
        const QDate d = QDate::fromString(u(dma), u("dd/MM/yyyy"));
        return d.toString(g.ano4digitos ? u("dd/MM/yyyy") : u("dd/MM/yy"));
    }
    frmcadastraaluno &f() { return Form<frmcadastraaluno>(); }

    // The enrolment side of a new student: class chosen, number issued, window set up.
    void novoAluno(const QString &matricula)
    {
        f().IniciaNovoCadastro();
        f().txtturmacargo->setText(u("T1"));
        f().txtcursoaluno->setText(u("FUNDAMENTAL"));
        f().txtturno->setText(u("MANHÃ"));
        f().MostraNovoCadastro(matricula, u("FUNDAMENTAL"), u("1º ANO"));
    }
    void preencheAluno()
    {
        f().txtnome->selectAll();
        digita(f().txtnome, u("ana çá"));
        preencheMenosONome();
    }
    // Every field a new student needs but the name.
    void preencheMenosONome()
    {
        digita(f().msknascimento, dataCurta("04/05/2010").remove(u'/'));
        f().txtcidade_nasc->setText(u("NITERÓI"));
        frmcadastraaluno::selecionaLinha(f().lstestado[1], 1);
        frmcadastraaluno::selecionaLinha(f().lstsexo, 2);
        f().txtendereço->setText(u("RUA A, 10"));
        f().txtbairro->setText(u("CENTRO"));
        digita(f().mskcep, u("24020"));
        f().cbocidade->setEditText(u("Niterói"));
        f().cbosangue->setEditText(u(" A   + "));
        f().txtnomepai->setText(u("JOSÉ"));
        frmcadastraaluno::selecionaLinha(f().lstestado[2], 3);
        f().cboresppgt->setEditText(u("Pai"));
        f().cboresppgt_Click();
        digita(f().mskcpfpgt, u("52998224725"));
        f().txtobs->setPlainText(u("ALÉRGICA"));
        f().txtrg->setText(u("12345"));
        f().txtctps->setText(u("CT 9"));
        f().cbohorário->setEditText(u("TARDE "));
        f().txtdisciplina1->setText(u("MATEMÁTICA"));
        f().txtobs2->setPlainText(u("OBS DOC"));
        f().txt_diário->selectAll();
        digita(f().txt_diário, u("7"));
        QFocusEvent saida(QEvent::FocusOut);
        QCoreApplication::sendEvent(f().txt_diário, &saida);
    }
};
