// Scripted answers to the program's boxes, for tests: no dialog is shown, every box is recorded
// and answered in order from the script.
//
//     CaixasRoteiro caixas;                       // installed until it goes out of scope
//     caixas.espera("Senha incorreta");           // answered vbOK
//     caixas.espera("Deseja excluir?", vbYes);
//     ... drive the window ...
//     EXPECT_TRUE(caixas.verificaFim().isEmpty());
//     caixas.vistas()[0].icone == vbCritical ...
//
// A box that the script does not expect (none left, another text, another kind) is recorded as a
// failure and throws CaixaInesperada with its text, so nothing after it runs.
#pragma once

#include "CaixaVista.h"
#include "RespondeCaixas.h"

#include <QList>
#include <QStringList>

namespace ui {

class CaixasRoteiro : public RespondeCaixas {
public:
    CaixasRoteiro();
    ~CaixasRoteiro() override;
    CaixasRoteiro(const CaixasRoteiro &) = delete;
    CaixasRoteiro &operator=(const CaixasRoteiro &) = delete;

    // The next box is a MsgBox with exactly this text, answered `resposta`.
    CaixasRoteiro &espera(const QString &texto, int resposta = 1 /* vbOK */);
    // The next box is an InputBox with exactly this prompt, answered `resposta` ("" = cancel).
    CaixasRoteiro &esperaEntrada(const QString &texto, const QString &resposta);
    // The next box is the file (folder) chooser with this title, answered `caminho` ("" = cancel).
    CaixasRoteiro &esperaArquivo(const QString &titulo, const QString &caminho);
    CaixasRoteiro &esperaPasta(const QString &titulo, const QString &caminho);
    // The next box is the chooser of a file to write, with this title, answered `caminho` ("" = cancel).
    CaixasRoteiro &esperaSalvar(const QString &titulo, const QString &caminho);

    // Every box shown so far, in order, with the answer it got.
    const QList<CaixaVista> &vistas() const { return vistas_; }
    // The texts of the boxes shown so far.
    QStringList textos() const;
    // Failures so far: unexpected boxes, in the order they came.
    const QStringList &falhas() const { return falhas_; }
    // Everything wrong at the end of a test: the failures, then each scripted box never shown.
    QStringList verificaFim() const;
    // Forgets script, record and failures.
    void limpa();

    void responde(CaixaVista &c) override;

private:
    struct Esperada {
        CaixaVista::Tipo tipo;
        QString texto;
        int resposta;
        QString respostaTexto;
    };
    QList<Esperada> roteiro_;
    QList<CaixaVista> vistas_;
    QStringList falhas_;
    RespondeCaixas *anterior_ = nullptr;
};

} // namespace ui
