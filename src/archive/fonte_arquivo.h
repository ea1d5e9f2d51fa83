#pragma once

#include "data/banco_dados.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace painel::backup {

// What the engine reads one file through. An SQLite database is read as one committed state
// under SQLite's own locking (see fonte_arquivo.cpp); any other file as it is on disk, up to the
// size it had when it was opened. Failures raise Erro (see falha_sistema.h).
class FonteArquivo {
public:
    virtual ~FonteArquivo() = default;
    virtual std::uint64_t tamanho() const = 0;
    // Reads the next bytes into `destino`; fewer than `maximo` only at the end.
    virtual std::size_t ler(std::uint8_t* destino, std::size_t maximo) = 0;
    // Whether the file was written to since it was opened: what was read may be torn. A database
    // read under SQLite's lock never is.
    virtual bool mudou() const { return false; }
    // A database SQLite cannot read, archived as its bytes: its journal belongs beside it.
    virtual bool bancoComoBytes() const { return false; }
    // A database of the old suite's engine, archived as its bytes until it is converted.
    virtual bool bancoDoAccess() const { return false; }
    // The file's permission bits.
    virtual unsigned modo() const = 0;
};

// `nome` is what error descriptions call the file (its logical path). Only a regular file is
// read, never through a symbolic link; anything else raises Erro. A database locked by another
// connection is waited for `esperaBloqueioMs`, then raises BancoBloqueado.
std::unique_ptr<FonteArquivo> abrirFonte(const QString& host, const QString& nome, int esperaBloqueioMs = 10000);

// A database the installation's server keeps, read in the snapshot `banco` was opened in and
// copied through the data layer into a database file of ours in `pastaHost` (removed once read):
// the archive holds the same kind of file in either mode. Raises what the copy raises (3151 when
// the server is lost).
std::unique_ptr<FonteArquivo> abrirFonteDoServidor(BancoDados& banco, const QString& pastaHost, const QString& nome);

}  // namespace painel::backup
