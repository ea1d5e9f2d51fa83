#pragma once

#include "data/valor.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <vector>

struct sqlite3;

namespace painel {

// Type codes of the old engine; the declared SQLite type keeps them (`TEXT(50)`, `LONG`, ...).
enum class TipoCampo : int {
    Booleano = 1, Byte = 2, Inteiro = 3, Longo = 4, Moeda = 5, Simples = 6, Duplo = 7,
    Data = 8, Texto = 10, Binario = 11, Memorando = 12,
};
inline constexpr int AtributoAutoIncremento = 16;

struct DefinicaoCampo {
    QString nome;
    TipoCampo tipo = TipoCampo::Texto;
    int tamanho = 0;       // characters for texts, bytes for numbers
    int atributos = 0;     // AtributoAutoIncremento for auto-numbered longs
    bool permiteVazio = false;  // AllowZeroLength
    bool obrigatorio = false;   // Required: NOT NULL in the table's definition (new tables only)
};

struct DefinicaoTabela {
    QString nome;
    bool sistema = false;
    std::vector<DefinicaoCampo> campos;
};

// An index of a table: its fields in key order, each ascending or not.
struct DefinicaoIndice {
    QString nome;
    QStringList campos;
    std::vector<bool> descendente;
    bool unico = false;
};

class Registros;
class Conexao;
class MotorBanco;
struct ServidorDaInstalacao;

// One database of the installation: a file, opened shared and read-write with a rollback journal
// (never WAL: the folder may be a network share), or, when the installation keeps its databases
// on a server (ServidorDaInstalacao), the server's schema for that file. A statement waits up to
// 10 seconds for another program's lock. All failures raise painel::Erro with the old engine's
// numbers: 3024 missing file, 3343 not a database of ours (an Access file is named as
// such), 3078 missing table, 3265 missing field, 3191 field exists, 3218 locked, 3315 empty text,
// 3420 once closed.
class BancoDados {
public:
    static BancoDados abrir(const QString& caminhoLogico);
    // Creates an empty database (installation tool, tests); 58 when it exists.
    static BancoDados criar(const QString& caminhoLogico);
    // The same, in the engine named whatever the installation's mode: moving an installation, a
    // backup or a restore deals with both at once.
    static BancoDados abrirArquivo(const QString& caminhoLogico);
    static BancoDados criarArquivo(const QString& caminhoLogico);
    static BancoDados abrirNoServidor(const ServidorDaInstalacao& servidor, const QString& caminhoLogico);
    static BancoDados criarNoServidor(const ServidorDaInstalacao& servidor, const QString& caminhoLogico);
    // Databases of a server all read in one snapshot of it, each in a read-only transaction that
    // ends when it is closed: what a backup writes describes one moment.
    static std::vector<BancoDados> abrirNoMesmoInstante(const ServidorDaInstalacao& servidor,
                                                        const QStringList& caminhosLogicos);

    BancoDados(BancoDados&&) noexcept;
    BancoDados& operator=(BancoDados&&) noexcept;
    ~BancoDados();

    bool aberto() const;
    void fechar();
    QString caminho() const;  // logical path as given

    // Runs one SQL text. The old "SELECT * INTO T IN 'file' FROM  T" copy is not SQL of ours:
    // use copiarTabela.
    void executar(const QString& sql);
    // A table's or field's name as SQL text for this database's engine finds it, quoted.
    QString nomeSql(const QString& nome) const;
    // Runs one statement with bound values (`?` placeholders); never splice outside text into SQL.
    void executar(const QString& sql, const std::vector<Valor>& valores);

    // A record set over a table name or a SELECT text, rows in stored order (a table's in rowid
    // order, a SELECT's in its own order). 3078 when a table is missing.
    Registros abrirRegistros(const QString& tabelaOuSelect);

    // Table definitions, system tables included, in the order the engine keeps them.
    std::vector<DefinicaoTabela> tabelas() const;
    DefinicaoTabela tabela(const QString& nome) const;  // 3078 when missing
    bool existeTabela(const QString& nome) const;

    // Creates a table from field definitions (installation tool, table adjustment); 3010 when it
    // exists, 3191 for a repeated field name.
    void criarTabela(const DefinicaoTabela& definicao);
    // AllowZeroLength (false for new fields, as in the old engine); 3259 on a field that is not a
    // text, 3251 on a system table. Writes only when the value changes: callers set it on every
    // field at every start; wrap such a walk in a Transacao to commit it once.
    void permitirVazio(const QString& tabela, const QString& campo, bool permite);
    // Appends a field, all or nothing. With AtributoAutoIncremento on a long, the existing rows are
    // numbered 1..n in stored order and every row inserted later, through a record set or plain
    // SQL, gets the next number. 3078 / 3191 / 3251 on failure.
    void acrescentarCampo(const QString& tabela, const DefinicaoCampo& campo);
    // Copies table `tabela` with its definition (declared types, AllowZeroLength, counters) and
    // rows into the existing database file `arquivoDestino`, all or nothing. 3010 when the target
    // has the table, 3024 when the file is missing, 3343 when it is no database of ours. Indexes
    // and triggers other than the counters' stay behind, as with the old engine's copy.
    void copiarTabela(const QString& tabela, const QString& arquivoDestino);

    // Where a counter field stands: the number the last row got (0 when it is no counter), and
    // setting it, for a copy that must go on numbering where the original did.
    qint64 contador(const QString& tabela, const QString& campo) const;
    void definirContador(const QString& tabela, const QString& campo, qint64 valor);
    // The indexes a table was given (never the engine's own for keys); creating one.
    std::vector<DefinicaoIndice> indices(const QString& tabela) const;
    void criarIndice(const QString& tabela, const DefinicaoIndice& indice);

    // BEGIN IMMEDIATE: two workstations writing at once take turns through the busy timeout.
    void iniciarTransacao();
    void confirmarTransacao();
    void desfazerTransacao();

    // The SQLite connection of a database file (the importer writes files directly); none on a
    // server.
    std::shared_ptr<Conexao> conexao() const;

private:
    explicit BancoDados(std::shared_ptr<MotorBanco> motor);
    MotorBanco& exigirMotor() const;  // 3420 once closed
    void copiarEntreMotores(const QString& tabela, const QString& arquivoDestino);
    std::shared_ptr<MotorBanco> motor_;
};

// While it lives, every wait of this thread for another program's lock, on any connection, counts
// against `total`; once that is spent, a locked database raises 3218 at once. For a sequence of
// many opens and writes (the start-up) that must not wait 10 seconds at each of them.
class LimiteEsperaBloqueios {
public:
    explicit LimiteEsperaBloqueios(std::chrono::milliseconds total);
    ~LimiteEsperaBloqueios();
    LimiteEsperaBloqueios(const LimiteEsperaBloqueios&) = delete;
    LimiteEsperaBloqueios& operator=(const LimiteEsperaBloqueios&) = delete;

private:
    bool anteriorLimitado_;
    std::chrono::milliseconds anteriorRestante_;
    std::chrono::milliseconds inicial_{0};
};

// Commits on confirmar(); rolls back when left without it.
class Transacao {
public:
    explicit Transacao(BancoDados& banco);
    ~Transacao();
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;
    void confirmar();

private:
    BancoDados& banco_;
    bool ativa_ = true;
};

// An updatable record set in stored order: the set of rows is taken when it opens, field values
// are read from the file when a row becomes current, so another workstation's change is seen
// (a change of another program at most `Conexao::intervaloVerificacao` late). A SELECT whose rows
// are not rows of one table (aggregates, DISTINCT, compound queries) and a system table are
// read-only: 3027 on any change. A row deleted by someone else, or by Delete until the set
// moves, raises 3167.
//
// Update after Edit, and Delete, act only on the row as this set last read or wrote it: inside
// the write they compare its stored fields with that image, and write nothing when it is gone
// (3167) or differs (3197: changed by someone else, or deleted and its rowid handed to a new row,
// as SQLite does with the last row of a table without INTEGER PRIMARY KEY). A row replaced by one
// with equal values in every field of the set cannot be told apart.
class Registros {
public:
    Registros();  // not open: every operation raises 3420 ("object invalid")
    Registros(Registros&&) noexcept;
    Registros& operator=(Registros&&) noexcept;
    ~Registros();

    bool aberto() const;
    bool bof() const;
    bool eof() const;
    int quantidade() const;  // RecordCount
    void moverPrimeiro();
    void moverProximo();

    int numeroCampos() const;
    QString nomeCampo(int indice) const;
    bool temCampo(const QString& nome) const;
    Valor campo(int indice) const;            // 3265 out of range, 3021 no current row
    Valor campo(const QString& nome) const;   // 3265 unknown name (case-insensitive)

    void editar();       // Edit
    void adicionarNovo();  // AddNew
    void definir(int indice, const Valor& valor);
    void definir(const QString& nome, const Valor& valor);
    void atualizar();    // Update: writes the pending row; 3315 on a refused empty text, 3167 / 3197 above
    void cancelarAtualizacao();
    void excluir();      // Delete: the current row goes; the position stays until moved; 3167 / 3197 above

private:
    friend class BancoDados;
    struct Estado;
    Estado& estado() const;  // 3420 when not open or its database was closed
    std::unique_ptr<Estado> e_;
};

}  // namespace painel
