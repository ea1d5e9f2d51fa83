#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace painel::backup {

// Bytes the name the content gets beside its target before the rename adds to the target's name:
// ".~", eight hex digits, ".tmp".
inline constexpr qsizetype TamanhoSufixoProvisorio = 14;

// The new content of a file that must not be lost, written beside it and put in place only when
// it is whole. On Linux it has no name until then (O_TMPFILE): a run that dies, even killed,
// leaves nothing behind, but for the instant between the link that names the whole content and
// the rename over the target, when a kill leaves that whole copy under its random name. Where the folder's file system has no such files, it is a named file
// "<target>.~XXXXXX.tmp" removed again on failure. The old target stays untouched until
// `confirmar`, which flushes the content to disk and renames it over the target in one step.
// Failures raise Erro (see falha_sistema.h).
class ArquivoProvisorio {
public:
    // `modo`: the permission bits it is created with, less the umask.
    explicit ArquivoProvisorio(const QString& alvoHost, unsigned modo = 0644);
    ~ArquivoProvisorio();
    ArquivoProvisorio(const ArquivoProvisorio&) = delete;
    ArquivoProvisorio& operator=(const ArquivoProvisorio&) = delete;

    // Appends at the end.
    void gravar(const void* dados, std::size_t tamanho);
    // Overwrites bytes already written.
    void gravarEm(std::uint64_t posicao, const void* dados, std::size_t tamanho);
    // Drops everything from `posicao` on.
    void cortar(std::uint64_t posicao);
    std::uint64_t tamanho() const { return tamanho_; }
    // The permission bits the file gets.
    void definirModo(unsigned modo);
    // The owner and group the file gets; false when they may not be given (not a superuser, not a
    // member of the group), and the file keeps ours.
    bool definirDono(unsigned dono, unsigned grupo);
    // A new, independent read-only descriptor of the content (the caller closes it).
    int abrirLeitura() const;
    void confirmar();
    // As confirmar, for a caller that has flushed the content itself (sincronizarSistema) and
    // flushes the folder afterwards (sincronizarPasta): a batch of files then costs two flushes in
    // all instead of two each.
    void confirmarSemSincronizar();

private:
    QString alvo_;
    QString nomeProvisorio_;  // empty while the file has no name
    int descritor_ = -1;
    std::uint64_t tamanho_ = 0;
    bool confirmado_ = false;
};

// A folder beside `alvoHost` for what a run must write before the target is whole (copies of the
// server's databases for a backup), under the name a temporary file of that target gets
// ("<target>.~XXXXXXXX.tmp"), so that a backup never takes it; readable by its owner only, and
// removed with everything in it.
class PastaProvisoria {
public:
    explicit PastaProvisoria(const QString& alvoHost);
    ~PastaProvisoria();
    PastaProvisoria(const PastaProvisoria&) = delete;
    PastaProvisoria& operator=(const PastaProvisoria&) = delete;
    const QString& caminho() const { return caminho_; }

private:
    QString caminho_;
};

// Appends the bytes of the file at `origemHost` (never through a link) to `destino`.
void copiarConteudo(const QString& origemHost, ArquivoProvisorio& destino);

// Flushes to disk everything written on the file system that holds `pasta`, files without a name
// included.
void sincronizarSistema(const QString& pasta);
// Flushes a folder's entries to disk: what was renamed into it stays renamed.
void sincronizarPasta(const QString& pasta);

}  // namespace painel::backup
