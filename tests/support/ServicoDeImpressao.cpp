/*
 * A print service for tests, on a Unix socket in the test's folder. A listening thread accepts
 * each connection and hands it to a thread of its own, which reads HTTP requests one after another
 * (sized by Content-Length or chunked) and answers IPP requests with one A4 queue. A GET for a
 * .ppd path returns the driver. The constructor starts the listener before it points CUPS_SERVER
 * and HOME at the socket. The destructor puts the environment back first, then stops the listener,
 * ends the conversations and removes the socket.
 */
#include "tests/support/ServicoDeImpressao.h"

#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The driver of the queue: an A4 printer, as the print dialog reads one.
const QByteArray ppd = QByteArrayLiteral(
    "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n*PCFileName: \"SECRET.PPD\"\n*Manufacturer: \"Generic\"\n"
    "*Product: \"(Generic)\"\n*ModelName: \"Generic PDF\"\n*ShortNickName: \"Generic PDF\"\n"
    "*NickName: \"Generic PDF\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
    "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n"
    "*TTRasterizer: Type42\n*cupsFilter2: \"application/pdf application/pdf 0 -\"\n"
    "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: A4\n"
    "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"
    "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: A4\n"
    "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
    "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"18 36 577 806\"\n*DefaultPaperDimension: A4\n"
    "*PaperDimension A4/A4: \"595 842\"\n");

// The low 16 bits of v, big-endian: 0x0501 gives the bytes 05 01.
QByteArray dois(int v)
{
    QByteArray b(2, '\0');
    qToBigEndian(quint16(v), b.data());
    return b;
}

// Big-endian: 3 gives 00 00 00 03.
QByteArray quatro(qint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// One IPP attribute: its value tag, name and value.
QByteArray atributo(int tag, const char *nome, const QByteArray &valor)
{
    // Laid out as tag (1 byte), name length (2), name, value length (2), value:
    // "printer-state-reasons" with "none" takes 1+2+21+2+4 = 30 bytes.
    return QByteArray(1, char(tag)) + dois(int(qstrlen(nome))) + nome + dois(int(valor.size())) + valor;
}

}   // namespace

// The print service's side of its socket: HTTP requests carrying IPP, answered one connection a thread.
struct ServicoDeImpressaoComFila::Servidor {
    // Set by the constructor before the listening thread starts, so the threads read it without
    // the mutex.
    QByteArray fila;
    int escuta = -1;
    // The destructor writes to acorda[1] to wake the poll in atende through acorda[0].
    int acorda[2] = {-1, -1};
    std::thread laco;
    std::mutex mutex;
    std::vector<int> clientes;
    std::vector<std::thread> conversas;

    QByteArray impressora() const
    {
        const QByteArray uri = "ipp://localhost/printers/" + fila;
        // A printer-attributes group (delimiter 0x04) describing the single queue, its default, in
        // the IPP encoding.
        return QByteArray(1, '\x04') + atributo(0x42, "printer-name", fila) +
               atributo(0x45, "printer-uri-supported", uri) + atributo(0x45, "device-uri", "file:///dev/null") +
               atributo(0x23, "printer-state", quatro(3)) + atributo(0x44, "printer-state-reasons", "none") +
               atributo(0x22, "printer-is-accepting-jobs", QByteArray(1, '\x01')) +
               atributo(0x22, "printer-is-shared", QByteArray(1, '\x00')) + atributo(0x23, "printer-type", quatro(4)) +
               atributo(0x41, "printer-info", "Secretaria") + atributo(0x41, "printer-location", "") +
               atributo(0x41, "printer-make-and-model", "Generic PDF");
    }

    // The answer to one IPP request: the queue for the questions about printers, a refusal otherwise
    // (nothing is ever printed on it).
    QByteArray responde(const QByteArray &pedido) const
    {
        // Fewer than the 8 bytes of version, operation and request id: the HTTP reply carries an
        // empty body.
        if (pedido.size() < 8) return {};
        const int operacao = qFromBigEndian<quint16>(pedido.constData() + 2);
        // CUPS-Get-Default, CUPS-Get-Printers and Get-Printer-Attributes: the only operations
        // answered with the queue.
        const bool sobreImpressoras = operacao == 0x4001 || operacao == 0x4002 || operacao == 0x000B;
        // Version 2.0, status successful-ok or operation-not-supported, and the request id copied
        // from bytes 4 to 7 so the client can match the reply. The operation attributes (0x01)
        // open with charset and language, and the end tag 0x03 closes the message.
        return dois(0x0200) + dois(sobreImpressoras ? 0x0000 : 0x0501) + pedido.mid(4, 4) + QByteArray(1, '\x01') +
               atributo(0x47, "attributes-charset", "utf-8") + atributo(0x48, "attributes-natural-language", "en") +
               (sobreImpressoras ? impressora() : QByteArray()) + QByteArray(1, '\x03');
    }

    // Reads until lido holds at least tamanho bytes. It may read past them into the next request,
    // which stays in lido. False on end of stream or error.
    static bool leAte(int fd, QByteArray &lido, qsizetype tamanho)
    {
        char bloco[4096];
        while (lido.size() < tamanho) {
            const ssize_t n = ::read(fd, bloco, sizeof bloco);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            lido.append(bloco, qsizetype(n));
        }
        return true;
    }

    static bool escreve(int fd, const QByteArray &dados)
    {
        for (qsizetype feito = 0; feito < dados.size();) {
            // MSG_NOSIGNAL: a client that has hung up makes send fail here instead of raising
            // SIGPIPE in the test process.
            const ssize_t n = ::send(fd, dados.constData() + feito, size_t(dados.size() - feito), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            feito += n;
        }
        return true;
    }

    void conversa(int fd) const
    {
        QByteArray lido;
        // The connection is kept open for request after request until a read or write fails.
        for (;;) {
            qsizetype fim;
            while ((fim = lido.indexOf("\r\n\r\n")) < 0)
                if (!leAte(fd, lido, lido.size() + 1)) return;
            const QList<QByteArray> linhas = lido.left(fim).split('\n');
            lido.remove(0, fim + 4);
            qsizetype tamanho = 0;
            bool emPedacos = false;
            for (const QByteArray &linha : linhas.mid(1)) {
                const QByteArray l = linha.trimmed().toLower();
                // The 15 characters of "content-length:" skipped. Without the header the body is
                // empty.
                if (l.startsWith("content-length:")) tamanho = l.mid(15).trimmed().toLongLong();
                if (l.startsWith("transfer-encoding:") && l.contains("chunked")) emPedacos = true;
            }
            QByteArray corpo;
            if (emPedacos) {
                for (;;) {
                    qsizetype linha;
                    while ((linha = lido.indexOf("\r\n")) < 0)
                        if (!leAte(fd, lido, lido.size() + 1)) return;
                    // The chunk size is hex: "1a\r\n" gives 26, so 2+2+26+2 = 32 bytes must be
                    // buffered, trailing CRLF included. The final "0\r\n\r\n" needs 1+2+0+2 = 5
                    // and ends the body.
                    const qsizetype pedaco = lido.left(linha).trimmed().toLongLong(nullptr, 16);
                    if (!leAte(fd, lido, linha + 2 + pedaco + 2)) return;
                    corpo += lido.mid(linha + 2, pedaco);
                    lido.remove(0, linha + 2 + pedaco + 2);
                    if (pedaco == 0) break;
                }
            } else {
                if (!leAte(fd, lido, tamanho)) return;
                corpo = lido.left(tamanho);
                lido.remove(0, tamanho);
            }
            const QByteArray inicio = linhas.value(0).trimmed();
            QByteArray resposta;
            if (inicio.startsWith("GET ")) {
                // Any other GET gets 404. Any other method is read as an IPP request.
                const bool driver = inicio.split(' ').value(1).endsWith(".ppd");
                resposta = driver ? "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                        QByteArray::number(ppd.size()) + "\r\n\r\n" + ppd
                                  : QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            } else {
                const QByteArray ipp = responde(corpo);
                resposta = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
                           QByteArray::number(ipp.size()) + "\r\n\r\n" + ipp;
            }
            if (!escreve(fd, resposta)) return;
        }
    }

    void atende()
    {
        for (;;) {
            pollfd fds[2] = {{escuta, POLLIN, 0}, {acorda[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // The wake pipe ends the loop even with a connection waiting.
            if (fds[1].revents) return;
            const int cliente = ::accept4(escuta, nullptr, nullptr, SOCK_CLOEXEC);
            // A failed accept is skipped, and the loop polls again.
            if (cliente < 0) continue;
            std::lock_guard<std::mutex> trava(mutex);
            clientes.push_back(cliente);
            conversas.emplace_back([this, cliente] { conversa(cliente); });
        }
    }

    ~Servidor()
    {
        // Accepting stops first, so no conversation begins after the clients are shut down.
        if (laco.joinable()) {
            [[maybe_unused]] const auto escrito = ::write(acorda[1], "x", 1);
            laco.join();
        }
        {
            std::lock_guard<std::mutex> trava(mutex);
            // shutdown makes a conversation blocked in read return 0, so its join can finish. The
            // descriptors are closed only after the joins, so none is reused while a thread still
            // uses it.
            for (const int c : clientes) ::shutdown(c, SHUT_RDWR);
        }
        for (std::thread &t : conversas) t.join();
        for (const int c : clientes) ::close(c);
        for (const int fd : {escuta, acorda[0], acorda[1]})
            if (fd >= 0) ::close(fd);
    }
};

ServicoDeImpressaoComFila::ServicoDeImpressaoComFila(const QString &pasta, const char *fila)
        : socket_(QFile::encodeName(QDir(pasta).filePath(QStringLiteral("servico.sock")))),
          servidor_(std::make_unique<Servidor>())
{
    servidor_->fila = fila;
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    // A path too long for sun_path leaves nothing started and the environment untouched, so emUso
    // stays false.
    if (size_t(socket_.size()) >= sizeof endereco.sun_path) return;
    qstrcpy(endereco.sun_path, socket_.constData());
    ::unlink(socket_.constData());
    servidor_->escuta = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (servidor_->escuta < 0 ||
        ::bind(servidor_->escuta, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) != 0 ||
        ::listen(servidor_->escuta, 16) != 0 || ::pipe2(servidor_->acorda, O_CLOEXEC) != 0)
        return;
    // A raw pointer is enough: the destructor joins this thread before servidor_ is freed.
    servidor_->laco = std::thread([s = servidor_.get()] { s->atende(); });
    poe("CUPS_SERVER", socket_);
    poe("HOME", QFile::encodeName(pasta));
    // Empty values unset LPDEST and PRINTER, so the service's own default queue is the one used.
    poe("LPDEST", {});
    poe("PRINTER", {});
    // libcups keeps the server it first met, so it is told to read CUPS_SERVER again.
    esqueceServidor();
}

ServicoDeImpressaoComFila::~ServicoDeImpressaoComFila()
{
    // The environment is put back, and libcups made to forget the socket, before the service stops
    // answering.
    volta();
    servidor_.reset();
    ::unlink(socket_.constData());
}
