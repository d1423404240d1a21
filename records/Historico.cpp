#include "records/Historico.h"

#include "core/Globais.h"
#include "platform/dao/Collation.h"
#include "platform/dao/Cursor.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/office/DocumentoTexto.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Printer.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/TextoLimpo.h"
#include "platform/Texto.h"
#include "schema/Esquema.h"

#include <QDir>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace {

const QString comAcento = n("ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜàáâãäåçèéêëìíîïòóôõöùúûü");
const QString semAcento = n("AAAAAACEEEEIIIIOOOOOUUUUaaaaaaceeeeiiiiooooouuuu");

// A field as text; Null, empty or a column the file lacks reads blank.
QString texto(const dao::Recordset &rs, const QString &campo)
{
    if (!rs.hasField(campo))
        return {};
    const dao::Variant v = rs.value(campo);
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

QString data(const dao::Recordset &rs, const QString &campo)
{
    if (!rs.hasField(campo))
        return {};
    const dao::Variant v = rs.value(campo);
    if (v.isNull() || v.isEmpty())
        return {};
    const QDateTime d = v.toDateTime();
    return d.isValid() ? d.date().toString(n("dd/MM/yyyy")) : v.toString();
}

bool nulo(const dao::Recordset &rs, const QString &campo)
{
    return !rs.hasField(campo) || rs.value(campo).isNull() || rs.value(campo).isEmpty();
}

} // namespace

void RetiraAcentos(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        const qsizetype i = comAcento.indexOf(c);
        r += i >= 0 ? semAcento.at(i) : c;
    }
    g.textosemacento = r;
}

namespace historico {

namespace {

// The registration number a key begins with: its first 11 characters (bytes that continue a
// character are not counted).
QByteArrayView numeroDaChave(QByteArrayView chave)
{
    qsizetype fim = 0;
    for (int letras = 0; fim < chave.size(); ++fim)
        if ((chave[fim] & 0xC0) != 0x80 && ++letras > 11) break;
    return chave.first(fim);
}

}   // namespace

QString matriculaDoItem(const QString &item) { return item.right(11); }

QString nomeDoItem(const QString &item) { return item.left(50).trimmed(); }

LeitorPessoas leitorAlunos()
{
    // Each piece is one ordered read of the two columns from the index that holds them both, from
    // the key after the last piece's on; the key is the number and the year, of which the item shows
    // the number. A piece never ends inside a run of equal keys (there is no unique key): the next
    // one starts after them.
    struct Estado {
        bool comecou = false, acabou = false;
        QByteArray ultima;   // the key the last piece ended on
        int comIndiceDoNome = -1;
    };
    auto e = std::make_shared<Estado>();
    auto le = [e](ListaDePessoas &l, const LimiteDeLeitura &limite) {
        auto &db = dao::Database::instance();
        QString sql = n("SELECT \"matrícula\", \"Nome\" FROM \"historico\"");
        QList<dao::Variant> valores;
        if (!e->comecou) {
            l.reservaConforme(n("historico"));
            e->comecou = true;
        } else {
            sql += n(" WHERE \"matrícula\" > ?");
            valores << QString::fromUtf8(e->ultima);
        }
        // Equal keys in the index's own order: the order the look-up below takes too.
        sql += n(" ORDER BY \"matrícula\", \"Nome\", rowid");
        const auto &colacao = dao::PtBrCollation::instance();
        dao::Cursor c(db, sql, valores);
        qsizetype lidas = 0;
        bool basta = false;
        while (c.step()) {
            const QByteArrayView chave = c.utf8(0);
            // Null keys come first, all together: a piece ends only between two keys that differ.
            if (basta && !chave.isNull() && !e->ultima.isNull() &&
                colacao.compareUtf8(e->ultima.constData(), int(e->ultima.size()), chave.data(), int(chave.size())) != 0)
                return true;
            basta = basta || limite.passou(++lidas);
            if (basta) e->ultima = chave.isNull() ? QByteArray() : chave.toByteArray();
            if (!chave.startsWith('A')) continue;
            l.acrescenta(c.utf8(1), numeroDaChave(chave));
        }
        e->acabou = true;
        return false;
    };
    // A key typed before the list is whole: the index on the name gives the rows it can be
    // (NomesQueComecam); of those not read yet, the first in the list's order.
    auto procura = [e](const QString &texto) {
        if (e->acabou) return QString();
        auto &db = dao::Database::instance();
        if (e->comIndiceDoNome < 0) e->comIndiceDoNome = schema::temIndice(db, n("historico_nome"));
        const auto [inicio, fim] = NomesQueComecam(texto);
        QString sql = n("SELECT \"matrícula\", \"Nome\", rowid FROM \"historico\"");
        if (e->comIndiceDoNome) sql += n(" INDEXED BY \"historico_nome\"");
        // Blanks alone: the rows without a name too.
        sql += inicio.isEmpty() ? n(" WHERE (\"Nome\" IS NULL OR \"Nome\" <= ?)")
                                : n(" WHERE \"Nome\" >= ? AND \"Nome\" <= ?");
        QList<dao::Variant> valores;
        if (!inicio.isEmpty()) valores << inicio;
        valores << fim;
        if (e->comecou) {
            sql += n(" AND \"matrícula\" > ?");
            valores << QString::fromUtf8(e->ultima);
        }
        const auto &colacao = dao::PtBrCollation::instance();
        const auto compara = [&colacao](QByteArrayView a, QByteArrayView b) {
            if (a.isNull() || b.isNull()) return int(b.isNull()) - int(a.isNull());
            return colacao.compareUtf8(a.data(), int(a.size()), b.data(), int(b.size()));
        };
        QByteArray chaveAchada, nomeAchado;
        qint64 linhaAchada = 0;
        QString achado;
        dao::Cursor c(db, sql, valores);
        while (c.step()) {
            const QByteArrayView chave = c.utf8(0), nome = c.utf8(1);
            if (!chave.startsWith('A')) continue;
            if (!achado.isEmpty()) {
                const int k = compara(chave, chaveAchada);
                const int m = k ? k : compara(nome, nomeAchado);
                if (k > 0 || (k == 0 && (m > 0 || (m == 0 && c.integer(2) > linhaAchada)))) continue;
            }
            const QString oNome = QString::fromUtf8(nome), numero = QString::fromUtf8(numeroDaChave(chave));
            if (!ItemComeca(oNome, numero, texto)) continue;
            achado = ItemDaLista(oNome, numero);
            chaveAchada = chave.toByteArray();
            nomeAchado = nome.toByteArray();
            linhaAchada = c.integer(2);
        }
        return achado;
    };
    return LeitorPessoas(le, procura);
}

ListaDePessoas listaAlunos()
{
    g.rshistorico.setIndex(n("Primarykey"));
    return ListaInteira(leitorAlunos());
}

bool haMatricula(const QString &matricula)
{
    if (matricula.isEmpty())
        return false;
    auto &db = dao::Database::instance();
    // The key a Seek ">=" on "Primarykey" stands on: the first from `matricula` on and, of the keys
    // equal to it (letter case aside), the first row's (min() gives the key of the row it took). Only
    // the key is wanted, and the index of number and name holds it: the window's list has just read
    // that index whole, where the key's own index and the rows of a large school are pages the disk
    // has not given since the start.
    const QString indice = schema::temIndice(db, n("historico_matricula_nome"))
                               ? n(" INDEXED BY \"historico_matricula_nome\"")
                               : QString();
    const dao::Variant chave = db.scalar(
        n("SELECT \"matrícula\", min(rowid) FROM \"historico\"%1 WHERE \"matrícula\" = (SELECT \"matrícula\" FROM "
          "\"historico\"%1 WHERE \"matrícula\" >= ? ORDER BY \"matrícula\" LIMIT 1)")
            .arg(indice),
        {matricula});
    return chave.toString().startsWith(matricula);
}

double numeroInicial(const QString &texto)
{
    QString s;
    for (const QChar c : texto)
        if (c != u' ')
            s += c;
    qsizetype i = 0;
    QString num;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        num += s[i++];
    bool ponto = false, digito = false;
    for (; i < s.size(); ++i) {
        if (s[i].isDigit() && s[i].unicode() < 128) {
            num += s[i];
            digito = true;
        } else if ((s[i] == u'.' || s[i] == u',') && !ponto) {
            num += u'.';
            ponto = true;
        } else {
            break;
        }
    }
    return digito ? num.toDouble() : 0.0;
}

QString numeroTexto(double v)
{
    QString s = QString::number(v, 'f', 2);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    if (s == n("-0"))
        s = n("0");
    return s.replace(u'.', u',');
}

Ano leAno(const dao::Recordset &rs, int ano)
{
    Ano a;
    a.matricula = rs.value(n("matrícula")).toString();
    a.nome = texto(rs, n("Nome"));
    a.ano = ano;
    a.serie = texto(rs, n("série"));
    a.curso = texto(rs, n("curso"));
    a.pai = texto(rs, n("nome_pai"));
    a.mae = texto(rs, n("nome_mãe"));
    a.cidadeNasc = texto(rs, n("cidade_nasc"));
    a.estadoNasc = texto(rs, n("estado_nasc"));
    a.nascimento = data(rs, n("nascimento"));
    a.cidade = texto(rs, n("cidade"));
    a.estado = texto(rs, n("estado"));
    a.firma = texto(rs, n("firma"));
    double total = 0;
    bool algum = false;
    for (int k = 1; k <= nMaterias; ++k) {
        const QString sk = QString::number(k);
        const QString carga = n("carga") + sk, materia = n("matéria") + sk;
        if (nulo(rs, carga))
            continue;
        Materia &m = a.materias[k - 1];
        m.preenche = true;
        // Row 1 without a subject stays hidden and counts nothing.
        if (k == 1 && nulo(rs, materia))
            continue;
        total += numeroInicial(texto(rs, carga));
        algum = true;
        m.mostra = true;
        m.media = texto(rs, n("médiafin") + sk);
        m.materia = texto(rs, materia);
        m.carga = texto(rs, carga);
        if (k <= 3)
            a.conclusao = data(rs, n("data_conclusão"));
    }
    if (algum)
        a.total = numeroTexto(total);
    return a;
}

QList<Sondagem> sondaAnos(const QString &matricula)
{
    auto &rs = g.rshistorico;
    rs.setIndex(n("Primarykey"));
    QList<Sondagem> r;
    const int primeiro = ui::Relogio::hoje().year() - 10;
    for (int y = primeiro; y <= ui::Relogio::hoje().year() + 2; ++y) {
        Sondagem s;
        s.ano = y;
        rs.seek(n("="), matricula + QString::number(y).rightJustified(4, u'0'));
        if (rs.noMatch()) {
            r << s;
            continue;
        }
        if (!rs.value(n("matrícula")).toString().startsWith(u'A')) {
            s.tipo = Sondagem::Invalida;
            r << s;
            break;
        }
        s.tipo = Sondagem::Achado;
        s.dados = leAno(rs, y);
        r << s;
    }
    return r;
}

QStringList partesCertificado(const DadosCertificado &d)
{
    const QString daLista = nomeDoItem(d.item);
    return {
        n("Certificamos que ") + (daLista.isEmpty() ? d.nome.trimmed() : daLista) + n(", Filho(a) de ") + d.pai +
            n(" e de "),
        d.mae + n(", natural de ") + d.cidadeNasc + n(" - ") + d.estadoNasc + n(", nascido(a) em ") +
            ui::valorImpresso(d.nascimento) + n("."),
        n(" Concluiu no ano letivo de ") + d.anoFinal + n(" a ") + d.serieFinal,
        n(" ano ou série do Ensino Fundamental, nos termos da legislação vigente."),
    };
}

Gravacao gravaCertificado(const QString &chave, const QStringList &partes)
{
    auto &rs = g.rshistorico;
    rs.setIndex(n("Primarykey"));
    rs.seek(n("="), chave);
    if (rs.noMatch())
        return Gravacao::NaoAchado;
    if (!rs.value(n("matrícula")).toString().startsWith(u'A'))
        return Gravacao::Invalida;
    dao::Transacao t;
    try {
        rs.edit();
        for (int i = 0; i < 4; ++i)
            rs.setValue(n("Certifica") + QString::number(i + 1), partes.value(i).left(100));
        rs.update();
    } catch (...) {
        if (rs.editMode() != dao::Recordset::dbEditNone)
            rs.cancelUpdate();
        throw;
    }
    t.commit();
    return Gravacao::Gravado;
}

QString mesExtenso(int mes)
{
    static const char *const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "setembro", "Outubro", "Novembro", "Dezembro"};
    return mes >= 1 && mes <= 12 ? n(nomes[mes - 1]) : QString();
}

QString linhaData(const QString &cidade, const QDate &d)
{
    return cidade + n(", ") + QString::number(d.day()) + n(" de ") + mesExtenso(d.month()) + n(" de ")
           + QString::number(d.year());
}

namespace {

void regua(ui::Printer &p)
{
    p.Tab(5);
    p.Print(QString(206, u'-'));
}

void topoPagina(ui::Printer &p)
{
    for (int i = 0; i < 16; ++i)
        p.Print(n(" "));
    p.setFontSize(9);
    p.Print(n(" "));
    p.Print(n(" "));
    p.setFontSize(8);
    const char *const cab[] = {"Materia", "Méd.Fin.", "Car.Hor."};
    for (int lado = 0; lado < 2; ++lado) {
        const int cols[] = {10 + 70 * lado, 50 + 70 * lado, 60 + 70 * lado};
        for (int c = 0; c < 3; ++c) {
            p.Tab(cols[c]);
            p.PrintContinua(n(cab[c]));
        }
    }
    p.Print();
    regua(p);
    p.setFontBold(false);
}

void emColuna(ui::Printer &p, int coluna, const QString &texto)
{
    p.Tab(coluna);
    p.PrintContinua(texto);
}

void desenhaVerso(ui::Printer &p, const QList<AnoVerso> &anos, const QString &obs, const QDate &hoje)
{
    topoPagina(p);
    QString cidade;
    for (qsizetype j = 0; j < anos.size() && j < nAbas; ++j) {
        const AnoVerso &a = anos[j];
        if (j == 4 || j == 8) {
            p.Tab(120);
            p.Print(n(" Continua ... "));
            p.NewPage();
            topoPagina(p);
        }
        emColuna(p, 10, n("Ano/Série: ") + a.serie);
        // The school's whole name (a hundred letters), kept before the year's column.
        p.Tab(30);
        p.PrintContinuaNaLargura(n("Estabelecimento: ") + a.firma, 69 * p.LarguraColuna());
        emColuna(p, 100, n("ANO: ") + a.ano);
        p.Print();
        for (const AnoVerso::Linha &l : a.linhas) {
            const int base = l.slot % 2 == 1 ? 10 : 80;
            // The whole name, kept in the room before the average's column: a name in capitals
            // runs wider than its count of columns.
            p.Tab(base);
            p.PrintContinuaNaLargura(l.materia, 39 * p.LarguraColuna());
            emColuna(p, base + 40, l.media);
            emColuna(p, base + 50, l.carga);
            p.Print();
        }
        p.Tab(10);
        p.Print(n("TOTAL CARGA HORÁRIA:        ") + a.total);
        regua(p);
        cidade = a.cidade;
    }
    p.Tab(10);
    p.Print(obs);
    p.Print(n(" "));
    p.Tab(50);
    p.Print(linhaData(cidade, hoje));
    for (int i = 0; i < 7; ++i)
        p.Print(n(" "));
    emColuna(p, 40, n("Secretário(a)"));
    emColuna(p, 100, n("Diretor(a)"));
    p.Print();
    p.EndDoc();
}

} // namespace

void imprimeVerso(ui::Printer &p, const QList<AnoVerso> &anos, const QString &obs, const QDate &hoje)
{
    try {
        desenhaVerso(p, anos, obs, hoje);
    } catch (...) {
        // A job that failed half way is thrown away, or the next print would go on inside it.
        p.KillDoc();
        throw;
    }
}

Exclusao excluiAnos(const QString &matricula, const QStringList &legendas, const std::function<bool()> &confirma)
{
    auto &rs = g.rshistorico;
    rs.setIndex(n("Primarykey"));
    if (!rs.hasRows()) return Exclusao::TabelaVazia;
    for (const QString &legenda : legendas) {
        const QString chave = matricula + legenda;
        // The index orders text without case: the exact key is among the rows that compare equal.
        rs.seek(n("="), chave);
        while (!rs.noMatch() && !rs.eof()) {
            const QString k = rs.value(n("matrícula")).toString();
            if (k.compare(chave, Qt::CaseInsensitive) != 0)
                break;
            if (k == chave) {
                if (!confirma())
                    return Exclusao::Parou;
                rs.del();
            }
            rs.moveNext();
        }
    }
    return Exclusao::Concluida;
}

QStringList textoDeclaracao(const DadosDeclaracao &d)
{
    QString corpo = n("Declaramos, para os devidos fins, que ") + d.nome + n(", matrícula ") + d.matricula
                    + n(", concluiu o curso ") + d.curso + n(", ") + d.serie + n(", no ano letivo de ") + d.ano;
    if (!d.conclusao.trimmed().isEmpty())
        corpo += n(", em ") + d.conclusao;
    corpo += n(".");
    // The legal name under the trade name only where it is another name, as the transcript's front
    // page prints it.
    QStringList escola{d.escola};
    if (dao::PtBrCollation::instance().compare(d.razaoSocial.trimmed(), d.escola.trimmed()) != 0)
        escola << d.razaoSocial;
    return escola + QStringList{
                        d.cidadeEscola,
                        n("DECLARAÇÃO"),
                        corpo,
                        linhaData(d.cidade, d.hoje),
                        n("______________________________          ______________________________"),
                        n("Secretário(a)                                        Diretor(a)"),
                    };
}

QString nomeArquivoDeclaracao(const QString &matricula, const QString &ano)
{
    auto limpa = [](QString s) {
        for (QChar &c : s)
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-')
                c = u'_';
        return s;
    };
    return n("declaração-") + limpa(matricula.trimmed()) + u'-' + limpa(ano.trimmed()) + n(".odt");
}

QString escreveDeclaracao(const DadosDeclaracao &d)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    const QStringList p = textoDeclaracao(d);
    // The school's heading lines, then the title, the body, the date and the two signature lines.
    const qsizetype titulo = p.size() - 5;
    for (qsizetype i = 0; i < p.size(); ++i) {
        QTextBlockFormat f;
        // The school's heading, the title and the signatures centred; the body justified.
        f.setAlignment(i == titulo + 1 ? Qt::AlignJustify : i == titulo + 2 ? Qt::AlignRight : Qt::AlignHCenter);
        f.setTopMargin(i >= titulo && i <= titulo + 2 ? 36 : i == titulo + 3 ? 72 : 0);
        if (i == 0)
            c.setBlockFormat(f);
        else
            c.insertBlock(f);
        QTextCharFormat cf;
        cf.setFontPointSize(i == titulo ? 16 : 12);
        cf.setFontWeight(i == 0 || i == titulo ? QFont::Bold : QFont::Normal);
        c.insertText(p[i], cf);
    }
    // A document for the user to open and keep: in their documents folder, not in the program's.
    const QString documentos = ui::Configuracao::pastaDocumentos();
    QDir().mkpath(documentos);
    const QString caminho = QDir(documentos).filePath(nomeArquivoDeclaracao(d.matricula, d.ano));
    if (!office::gravaOdt(caminho, doc)) return {};
    // Without an application for the file the user would see nothing at all: say where it is.
    if (!office::abreDocumento()(caminho))
        MsgBox(n("Nenhum programa abriu a declaração. Ela foi gravada na sua pasta de documentos:\n") +
                   QDir::toNativeSeparators(caminho),
               vbInformation);
    return caminho;
}

} // namespace historico
