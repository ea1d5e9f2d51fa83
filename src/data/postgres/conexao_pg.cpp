#include "data/postgres/conexao_pg.h"

#include "data/espera.h"
#include "data/esquema.h"
#include "platform/erro.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <libpq-fe.h>

namespace painel {

namespace {

// Commits and rollbacks of any server connection of this process; a record set sees them at once.
std::atomic<std::uint64_t> geracaoProcesso{0};
std::atomic<std::uint64_t> desfeitasProcesso{0};

constexpr std::int64_t esperaBloqueioMs = EsperaBloqueio.count();
constexpr std::int64_t intervaloVerificacaoMs = IntervaloVerificacao.count();
// A statement that took longer than this while the thread's waiting is bounded is charged to the
// bound whole: the server does not say how much of it was waiting for a lock.
constexpr std::int64_t cobrancaMinimaMs = 20;

std::int64_t milissegundos() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void semAvisos(void*, const char*) {}

// host:port/database of a connection URI, for messages: never the password, never the URI whole.
QString servidorDe(const QString& uri) {
    char* erro = nullptr;
    PQconninfoOption* opcoes = PQconninfoParse(uri.toUtf8().constData(), &erro);
    PQfreemem(erro);
    if (!opcoes) return QStringLiteral("?");
    QString host = QStringLiteral("localhost"), porta, banco;
    for (PQconninfoOption* o = opcoes; o->keyword; ++o) {
        if (!o->val || !*o->val) continue;
        const QByteArray chave(o->keyword);
        if (chave == "host") host = QString::fromUtf8(o->val);
        if (chave == "port") porta = QString::fromUtf8(o->val);
        if (chave == "dbname") banco = QString::fromUtf8(o->val);
    }
    PQconninfoFree(opcoes);
    return host + (porta.isEmpty() ? QString() : QLatin1Char(':') + porta) + QLatin1Char('/') + banco;
}

QString primeiraLinha(const char* texto) {
    return QString::fromUtf8(texto ? texto : "").section(QLatin1Char('\n'), 0, 0).trimmed();
}

bool palavraInicial(const QByteArray& sql, const char* palavra) {
    const QByteArray t = sql.trimmed().left(qsizetype(qstrlen(palavra)) + 1).toUpper();
    return t.startsWith(palavra) && (t.size() == qsizetype(qstrlen(palavra)) || !std::isalpha(t.back()));
}

// Statements that only read change nothing a record set has read.
bool soLeitura(const QByteArray& sql) { return palavraInicial(sql, "SELECT") || palavraInicial(sql, "SHOW"); }

// Statements that write rows: on their own they take the database's lock as a transaction does.
bool escreveLinhas(const QByteArray& sql) {
    return palavraInicial(sql, "INSERT") || palavraInicial(sql, "UPDATE") || palavraInicial(sql, "DELETE");
}

constexpr const char* InicioEscrita = "BEGIN; SELECT pg_advisory_xact_lock(hashtext('painel:' || current_schema()))";

}  // namespace

bool uriComSenha(const QString& uri) {
    char* erro = nullptr;
    PQconninfoOption* opcoes = PQconninfoParse(uri.toUtf8().constData(), &erro);
    PQfreemem(erro);
    bool comSenha = false;
    for (PQconninfoOption* o = opcoes; o && o->keyword; ++o)
        comSenha = comSenha || (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val);
    PQconninfoFree(opcoes);
    return comSenha;
}

ResultadoPg& ResultadoPg::operator=(ResultadoPg&& o) noexcept {
    if (this != &o) {
        PQclear(r_);
        r_ = o.r_;
        o.r_ = nullptr;
    }
    return *this;
}

ResultadoPg::~ResultadoPg() { PQclear(r_); }
int ResultadoPg::linhas() const { return r_ ? PQntuples(r_) : 0; }
int ResultadoPg::colunas() const { return r_ ? PQnfields(r_) : 0; }
bool ResultadoPg::nulo(int linha, int coluna) const { return PQgetisnull(r_, linha, coluna) != 0; }

QString ResultadoPg::texto(int linha, int coluna) const {
    return QString::fromUtf8(PQgetvalue(r_, linha, coluna), PQgetlength(r_, linha, coluna));
}

qint64 ResultadoPg::inteiro(int linha, int coluna) const {
    const char* v = PQgetvalue(r_, linha, coluna);
    qint64 n = 0;
    std::from_chars(v, v + PQgetlength(r_, linha, coluna), n);
    return n;
}

ConexaoPg::ConexaoPg(const QString& uri, const QString& esquema, const QString& caminhoLogico)
    : caminhoLogico_(caminhoLogico), esquema_(esquema), servidor_(servidorDe(uri)) {
    // The schema, the lock wait and the text encoding go with the connection request itself: one
    // round trip less for every database opened. The schema's name comes from our own mapping of a
    // path and is quoted as a name; blanks and backslashes are escaped for the options' list.
    QString caminhoBusca;
    for (const QChar c : identificador(esquema)) {
        if (c.isSpace() || c == u'\\') caminhoBusca += u'\\';
        caminhoBusca += c;
    }
    const QByteArray endereco = uri.toUtf8();
    // A server that went away, or a workstation that did while holding locks, is noticed within
    // a minute rather than the system's two hours; literals are quoted the standard way.
    const QByteArray opcoes = "-c search_path=" + caminhoBusca.toUtf8() + " -c lock_timeout=" +
                              QByteArray::number(esperaBloqueioMs) +
                              " -c standard_conforming_strings=on -c tcp_keepalives_idle=30"
                              " -c tcp_keepalives_interval=10 -c tcp_keepalives_count=3";
    const char* chaves[] = {"dbname", "options", "client_encoding", "connect_timeout", "keepalives_idle",
                            "keepalives_interval", "keepalives_count", "tcp_user_timeout", nullptr};
    const char* valores[] = {endereco.constData(), opcoes.constData(), "UTF8", "10", "30", "10", "3", "60000", nullptr};
    conn_ = PQconnectdbParams(chaves, valores, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const QString motivo = conn_ ? primeiraLinha(PQerrorMessage(conn_)) : QStringLiteral("sem memória");
        PQfinish(conn_);
        conn_ = nullptr;
        throw Erro(erros::ServidorInacessivel,
                   QStringLiteral("Não foi possível conectar ao servidor de banco de dados '%1': %2").arg(servidor_, motivo));
    }
    esperaDefinidaMs_ = esperaBloqueioMs;
    PQsetNoticeProcessor(conn_, semAvisos, nullptr);
}

ConexaoPg::~ConexaoPg() { fechar(); }

void ConexaoPg::fechar() {
    PQfinish(conn_);
    conn_ = nullptr;
}

void ConexaoPg::exigirAberta() const {
    if (!conn_) throw Erro(erros::ObjetoInvalido, QStringLiteral("Objeto inválido ou não mais definido."));
    if (perdida_) conexaoPerdida();
}

void ConexaoPg::conexaoPerdida() const {
    throw Erro(erros::ServidorInacessivel,
               QStringLiteral("A conexão com o servidor de banco de dados '%1' foi perdida; a gravação em "
                              "andamento pode não ter sido feita.").arg(servidor_));
}

bool ConexaoPg::emTransacao() const { return conn_ && PQtransactionStatus(conn_) != PQTRANS_IDLE; }

QByteArray ConexaoPg::paraOServidor(const QString& sql) {
    const QByteArray t = sql.toUtf8();
    QByteArray r;
    r.reserve(t.size() + 16);
    int proximo = 1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '\'' || c == '"') {  // a literal or a quoted name, doubled quotes inside
            const qsizetype inicio = i;
            for (++i; i < t.size(); ++i) {
                if (t[i] != c) continue;
                if (i + 1 < t.size() && t[i + 1] == c) {
                    ++i;
                    continue;
                }
                break;
            }
            const QByteArray trecho = t.mid(inicio, i - inicio + 1);
            // Names are stored in lower case and found without letter case, quoted or not.
            r += c == '"' ? QString::fromUtf8(trecho).toLower().toUtf8() : trecho;
        } else if (c == '-' && i + 1 < t.size() && t[i + 1] == '-') {
            const qsizetype fim = t.indexOf('\n', i);
            const qsizetype ate = fim < 0 ? t.size() : fim;
            r += t.mid(i, ate - i);
            i = ate - 1;
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
            const qsizetype fim = t.indexOf("*/", i + 2);
            const qsizetype ate = fim < 0 ? t.size() : fim + 2;
            r += t.mid(i, ate - i);
            i = ate - 1;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            // A name: "rowid" is the hidden column that plays its part here.
            qsizetype j = i + 1;
            while (j < t.size() && (std::isalnum(static_cast<unsigned char>(t[j])) || t[j] == '_' || t[j] == '$')) ++j;
            const QByteArray palavra = t.mid(i, j - i);
            r += palavra.compare("rowid", Qt::CaseInsensitive) == 0 ? QByteArray("painel_linha") : palavra;
            i = j - 1;
        } else if (c == '?') {
            qsizetype j = i + 1;
            while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
            r += '$';
            r += j > i + 1 ? t.mid(i + 1, j - i - 1) : QByteArray::number(proximo++);
            i = j - 1;
        } else {
            r += c;
        }
    }
    return r;
}

void ConexaoPg::ajustarEspera() {
    const OrcamentoEspera& orcamento = orcamentoEspera();
    std::int64_t desejada = esperaBloqueioMs;
    // Zero would mean no bound at all on the server.
    if (orcamento.limitado) desejada = std::max<std::int64_t>(1, std::min<std::int64_t>(desejada, orcamento.restante.count()));
    if (desejada == esperaDefinidaMs_) return;
    ResultadoPg r(PQexec(conn_, QByteArray("SET lock_timeout = " + QByteArray::number(desejada)).constData()));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) falhar(r.get());
    esperaDefinidaMs_ = desejada;
}

void ConexaoPg::contar(const QByteArray& sql) {
    if (soLeitura(sql)) return;
    ++mudancas_;
    if (palavraInicial(sql, "ROLLBACK") || palavraInicial(sql, "ABORT")) {
        desfeitasProcesso.fetch_add(1, std::memory_order_relaxed);
        geracaoProcesso.fetch_add(1, std::memory_order_relaxed);
    } else if (!emTransacao()) {
        geracaoProcesso.fetch_add(1, std::memory_order_relaxed);  // committed: autocommit, or COMMIT itself
    }
}

ResultadoPg ConexaoPg::enviar(const QByteArray& sql, const std::vector<Valor>& valores) {
    std::vector<QByteArray> textos(valores.size());
    std::vector<const char*> ponteiros(valores.size(), nullptr);
    std::vector<int> tamanhos(valores.size(), 0), formatos(valores.size(), 0);
    std::vector<unsigned int> tipos(valores.size(), 0);
    for (size_t i = 0; i < valores.size(); ++i) {
        const Valor& v = valores[i];
        if (v.nulo()) continue;
        const QVariant& var = v.variante();
        if (var.typeId() == QMetaType::QByteArray) {
            textos[i] = var.toByteArray();
            formatos[i] = 1;
            tipos[i] = 17;  // bytea, sent as it is
        } else if (var.typeId() == QMetaType::Double) {
            textos[i] = QByteArray::number(var.toDouble(), 'g', 17);
        } else {
            textos[i] = v.texto().toUtf8();
        }
        ponteiros[i] = textos[i].constData();
        tamanhos[i] = int(textos[i].size());
    }
    ajustarEspera();
    const auto inicio = milissegundos();
    ResultadoPg r(PQexecParams(conn_, sql.constData(), int(valores.size()), tipos.data(), ponteiros.data(),
                               tamanhos.data(), formatos.data(), 0));
    OrcamentoEspera& orcamento = orcamentoEspera();
    const auto gasto = milissegundos() - inicio;
    if (orcamento.limitado && gasto >= cobrancaMinimaMs)
        orcamento.restante -= std::min(orcamento.restante, std::chrono::milliseconds(gasto));
    return r;
}

ResultadoPg ConexaoPg::enviarOuFalhar(const QByteArray& sql, const std::vector<Valor>& valores) {
    ResultadoPg r = enviar(sql, valores);
    const auto estado = PQresultStatus(r.get());
    if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK) falhar(r.get());
    contar(sql);
    return r;
}

ResultadoPg ConexaoPg::executar(const QString& sql, const std::vector<Valor>& valores) {
    exigirAberta();
    const QByteArray texto = paraOServidor(sql);
    if (!emTransacao()) {
        if (!escreveLinhas(texto)) return enviarOuFalhar(texto, valores);
        // A write of its own still waits for another workstation's transaction on this database,
        // as a file's writer does: it never lands in the middle of someone else's save.
        iniciarEscrita();
        try {
            ResultadoPg r = enviarOuFalhar(texto, valores);
            executarTexto(QStringLiteral("COMMIT"));
            return r;
        } catch (const Erro&) {
            desfazerSeAberta();
            throw;
        }
    }
    // A failed statement aborts a transaction on the server; in a file it undoes only itself.
    enviarOuFalhar("SAVEPOINT painel_instrucao", {});
    try {
        ResultadoPg r = enviarOuFalhar(texto, valores);
        enviarOuFalhar("RELEASE painel_instrucao", {});
        return r;
    } catch (const Erro& e) {
        if (conn_ && !perdida_ && PQtransactionStatus(conn_) == PQTRANS_INERROR)
            ResultadoPg(PQexec(conn_, "ROLLBACK TO painel_instrucao; RELEASE painel_instrucao"));
        throw;
    }
}

void ConexaoPg::iniciarEscrita() {
    try {
        executarTexto(QString::fromLatin1(InicioEscrita));
    } catch (const Erro&) {
        desfazerSeAberta();
        throw;
    }
}

// BEGIN ran before what failed: the rest of that transaction goes, so that the connection serves
// the next statement.
void ConexaoPg::desfazerSeAberta() {
    if (conn_ && !perdida_ && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
        ResultadoPg(PQexec(conn_, "ROLLBACK"));
        desfeitasProcesso.fetch_add(1, std::memory_order_relaxed);
        geracaoProcesso.fetch_add(1, std::memory_order_relaxed);
    }
}

ResultadoPg ConexaoPg::executarTexto(const QString& sql) {
    exigirAberta();
    const QByteArray texto = sql.toUtf8();
    ajustarEspera();
    ResultadoPg r(PQexec(conn_, texto.constData()));
    const auto estado = PQresultStatus(r.get());
    if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK) falhar(r.get());
    contar(texto);
    return r;
}

void ConexaoPg::falhar(pg_result* resultado) {
    const QByteArray estado(resultado ? PQresultErrorField(resultado, PG_DIAG_SQLSTATE) : nullptr);
    const QString mensagem =
        primeiraLinha(resultado ? PQresultErrorField(resultado, PG_DIAG_MESSAGE_PRIMARY) : PQerrorMessage(conn_));
    // An error without SQLSTATE is libpq's own: the connection broke (a server gone, a cable pulled).
    if (!conn_ || PQstatus(conn_) == CONNECTION_BAD || estado.isEmpty() || estado.startsWith("08") ||
        estado.startsWith("57P0")) {
        // The server rolls back what the connection had not committed; nothing more goes through it.
        desfeitasProcesso.fetch_add(1, std::memory_order_relaxed);
        geracaoProcesso.fetch_add(1, std::memory_order_relaxed);
        perdida_ = true;
        conexaoPerdida();
    }
    if (estado == "55P03" || estado == "40P01" || estado == "40001")
        throw Erro(erros::BancoBloqueado,
                   QStringLiteral("Não foi possível usar '%1'; o arquivo está bloqueado por outro usuário.").arg(caminhoLogico_));
    // The name between the message's first and last quotes: a name may hold quotes itself.
    const auto nomeCitado = [&] {
        const qsizetype de = mensagem.indexOf(u'"'), ate = mensagem.lastIndexOf(u'"');
        return de >= 0 && ate > de ? mensagem.mid(de + 1, ate - de - 1) : mensagem;
    };
    if (estado == "42P01") {
        const QString tabela = nomeCitado();
        throw Erro(erros::TabelaNaoEncontrada, QStringLiteral("Tabela ou consulta de entrada '%1' não encontrada.").arg(tabela));
    }
    if (estado == "42P07")
        throw Erro(erros::TabelaJaExiste, QStringLiteral("A tabela %1 já existe.").arg(nomeCitado()));
    if (estado == "42701")
        throw Erro(erros::CampoJaExiste, QStringLiteral("O campo '%1' já existe.").arg(nomeCitado()));
    if (estado == "25006")
        throw Erro(erros::BancoSomenteLeitura,
                   QStringLiteral("Não é possível atualizar. O banco de dados '%1' é somente leitura.").arg(caminhoLogico_));
    if (estado == "22P02" || estado == "22003")
        throw Erro(erros::ConversaoDeTipo, QStringLiteral("Erro de conversão de tipo de dados: %1").arg(mensagem));
    throw Erro(erros::ErroSql, QStringLiteral("Erro no banco de dados '%1': %2").arg(caminhoLogico_, mensagem));
}

QByteArray ConexaoPg::instantaneo() {
    ResultadoPg r(PQexec(conn_, "SELECT pg_current_snapshot()::text"));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) falhar(r.get());
    return QByteArray(PQgetvalue(r.get(), 0, 0));
}

ConexaoPg::Marca ConexaoPg::marca() {
    exigirAberta();
    Marca m;
    m.geracaoProcesso = geracaoProcesso.load(std::memory_order_relaxed);
    m.mudancasProprias = mudancas_;
    m.instantaneo = ultimoInstantaneo_ = instantaneo();
    verificadoEm_ = milissegundos();
    return m;
}

bool ConexaoPg::marcaAtual(const Marca& m) {
    if (!conn_ || m.geracaoProcesso != geracaoProcesso.load(std::memory_order_relaxed) || m.mudancasProprias != mudancas_)
        return false;
    const std::int64_t agora = milissegundos();
    if (agora - verificadoEm_ >= intervaloVerificacaoMs) {
        ultimoInstantaneo_ = instantaneo();
        verificadoEm_ = agora;
    }
    return ultimoInstantaneo_ == m.instantaneo;
}

std::uint64_t ConexaoPg::desfeitas() { return desfeitasProcesso.load(std::memory_order_relaxed); }

}  // namespace painel
