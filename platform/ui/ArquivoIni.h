// The text of an INI settings file, in the format the toolkit's settings have always written it in
// (sections, `key=value` lines, values escaped and quoted as it escapes and quotes them), read and
// changed in memory: every line the program does not change is written back as it was, comments and
// all, so that the file holds only what was meant to change. A UTF-8 byte-order mark at the start (an
// editor's) is skipped, as the toolkit skips it, and written back.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ui {

class ArquivoIni {
public:
    // The settings in `texto` (the file's bytes, UTF-8).
    static ArquivoIni le(const QByteArray &texto);
    // The file's bytes with the changes made.
    QByteArray texto() const;

    // The value of `chave` ("section/name"; a name outside any section is "name"), or nothing when the
    // file does not have it. The last line of a name wins, as in the toolkit.
    std::optional<QString> valor(const QString &chave) const;
    // The value of every line of `chave`, in the file's order (the last is valor()'s).
    QStringList valores(const QString &chave) const;
    // The names under `secao` that the file holds, in their order.
    QStringList nomes(const QString &secao) const;
    // The sections the file holds, each once, in their order ("" for lines before the first header, and
    // for [General], when it has such lines).
    QStringList secoes() const;
    // Sets `chave` to `valor`: in its own line when the file has it, else in a new line at the end of its
    // section (a new section at the end of the file).
    void define(const QString &chave, const QString &valor);
    // Removes every line of `chave`.
    void remove(const QString &chave);

private:
    struct Linha {
        QByteArray bruta;    // the line as it was read or written, with its end
        QString nome;        // the name it sets, "" for anything else (a comment, a blank line)
        QString valor;
    };
    struct Secao {
        QString nome;          // "" before the first header, and for [General]
        QList<Linha> linhas;   // the header's own line first, when it has one
    };
    QByteArray marca_;   // the byte-order mark the file starts with, if any
    QList<Secao> secoes_;

    Linha *achaLinha(const QString &secao, const QString &nome);
};

} // namespace ui
