// One file the program writes where the operator chose or typed it (a printout to a file, a PDF, a
// spreadsheet, the bank remittance, the declaration): the one way such a file is opened for writing.
//
//     ui::Gravacao arquivo(caminho, ui::Gravacao::Remessa);   // refuses or asks, in a box, by itself
//     if (arquivo.estado() != ui::Gravacao::Aberta) ...       // Falhou: the caller tells motivo()
//     arquivo.escreve(bytes);                                 // or a writer fills temporario() by name
//     if (!arquivo.conclui()) ...                             // the file there is as it was
//
// It never writes over a file of the program: anything in the program folder or the settings folder,
// at any depth, or a backup archive wherever it lies (only the backup writes those); nor over a file
// of another kind than the one being written, nor over anything but a plain file this user may write.
// Symbolic links are followed before anything is judged, so that what is judged is the file written.
// An existing file of the same kind is replaced only after a question that names it. The document
// goes into a new file beside it, made for the owner alone, and takes the file's name only when it
// is whole and on the disk: a document that fails leaves the file that was there as it was.
#pragma once

#include <QString>

class QByteArray;

namespace ui {

class Gravacao {
public:
    enum Tipo { Pdf, Planilha, Remessa, TextoOdf };
    enum Estado {
        Aberta,      // the temporary file is there, waiting for the document
        Recusada,    // a file the program may not write there: a box said why, nothing was written
        Desistida,   // the operator chose not to replace the file there
        Falhou,      // the temporary file could not be made (motivo says why); nothing was written
        Concluida,   // the document is in the file's place
    };

    Gravacao(const QString &arquivo, Tipo tipo);
    ~Gravacao();
    Gravacao(const Gravacao &) = delete;
    Gravacao &operator=(const Gravacao &) = delete;

    Estado estado() const { return estado_; }
    bool aberta() const { return estado_ == Aberta; }
    // The file the document takes the place of: the name given, its links followed.
    const QString &destino() const { return destino_; }
    // The new file beside it that holds the document until it is whole: for a writer that opens a
    // file by its name (the printer's PDF writer, the spreadsheet writer).
    const QString &temporario() const { return temporario_; }
    // Adds `bytes` to the temporary file; false on a write the disk refused.
    bool escreve(const QByteArray &bytes);
    // The document is whole: its end is there (for the kinds that end with a mark), it is on the disk,
    // and it takes the file's name. False otherwise, the temporary gone and the file there untouched.
    bool conclui();
    // Drops the document: the temporary goes, the file there stays as it was.
    void descarta();
    // Why the last step failed, in words for the user ("" when it did not).
    QString motivo() const;

private:
    bool julga(const QString &nome, Tipo tipo);
    bool criaTemporario();
    void falha(int erro);

    Tipo tipo_;
    Estado estado_ = Falhou;
    QString destino_, temporario_;
    int fd_ = -1;
    int erro_ = 0;
    bool incompleto_ = false;
};

}   // namespace ui
