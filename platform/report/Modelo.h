// A report template as loaded from its file: page, data, groups and bands. The file format is
// described in resources/reports/README.md.
#pragma once

#include "Formula.h"

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <functional>

namespace report {

struct Fonte {
    QString nome = QStringLiteral("Arial");
    double tamanho = 10;
    bool negrito = false, italico = false, sublinhado = false;
};

// One thing drawn in a band; positions and sizes in millimetres from the band's top-left corner.
struct Elemento {
    enum Tipo { Texto, Campo, Formula, Pagina, Hoje, Contagem, Soma, Linha, Caixa, Figura };
    enum Alinhamento { Esquerda, Centro, Direita };
    enum Escopo { Grupo, Relatorio };

    Tipo tipo = Texto;
    double x = 0, y = 0, largura = 0, altura = 0;
    QString texto;       // Texto: the text; Campo, Formula, Pagina, Hoje, Contagem, Soma: written before the value
    NomeCampo campo;     // Campo, Soma; Figura: the field naming the picture file
    QString formula;     // Formula: the name of a formula-list item
    QString figura;      // Figura: how the field's value finds its file ("foto", "arquivo")
    QString formato;     // "", "numero", "moeda", "data", "mascara" (a masked box's value)
    // Contagem, Soma: the rows of the group whose band it is in, or of the whole report so far
    int casas = 0;       // decimals of "numero"
    Escopo escopo = Relatorio;
    Alinhamento alinhamento = Esquerda;
    Fonte fonte;
    double espessura = 0.2;   // lines and boxes, mm
    bool quebra = false;      // texts: broken at blanks into lines within largura
    // Campo: printed only where its value is not that of this field too (one name given twice).
    NomeCampo omiteSeIgualA;
    // Texts with a width, set as the template loads: the height their lines may fill, their own
    // `altura` or else down to what lies under them in the band (0: one line only).
    double livre = 0;
};

struct Banda {
    double altura = 0;
    QList<Elemento> elementos;
    bool vazia() const { return altura <= 0 && elementos.isEmpty(); }
};

struct Grupo {
    NomeCampo campo;
    Banda cabecalho, rodape;
};

// A table joined to the main one on equal fields: `tabela`.`campo` = `com`.
struct Ligacao {
    QString tabela;
    QString campo;
    NomeCampo com;
};

struct Modelo {
    QString arquivo;
    QPageSize::PageSizeId papel = QPageSize::A4;
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    QMarginsF margens{10, 10, 10, 10};   // mm

    QString tabela;                      // the main table: one detail per row
    QList<Ligacao> ligacoes;
    QList<NomeCampo> ordem;              // sort order, after the groups' fields
    QList<Grupo> grupos;                 // outermost first

    Banda cabecalhoRelatorio, rodapeRelatorio, cabecalhoPagina, rodapePagina, detalhe;
    // The template's own formulas, printed by `formula` elements; a launcher's item of the same
    // name takes the place of one.
    QList<ItemFormula> formulas;
    int colunas = 1;                     // details across the page (labels, cards, photo sheets)
    double larguraColuna = 0;            // mm; 0 = the page width divided by the columns

    // Every field the template reads, each once (without the one-row `empresa`).
    QList<NomeCampo> campos() const;
    // The `empresa` fields it reads.
    QList<NomeCampo> camposEmpresa() const;

    // Whether a table (campo empty) or a field exists, as the program's layouts know them.
    using VerificaNome = std::function<bool(const QString &tabela, const QString &campo)>;

    // Reads the file. A file that is not a template of this format, or that names a table or field
    // `verifica` does not know, raises ErroRelatorio errModeloInvalido.
    static Modelo carrega(const QString &arquivo, const VerificaNome &verifica);
    // The same for the file's contents, `texto`, read from `arquivo`.
    static Modelo le(const QByteArray &texto, const QString &arquivo, const VerificaNome &verifica);
};

} // namespace report
