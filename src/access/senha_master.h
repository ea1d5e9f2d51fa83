#pragma once

#include <QString>

namespace painel {
class ChaveCodigos;
}

// The master password file SM.DAD: one fixed record that holds the Argon2id hash of the password.
// The password is trimmed before it is hashed, as it has always been compared trimmed. It is hashed
// with the installation's key for access codes, so that a login whose typed text has no outer
// blanks derives once for the master password and the operators alike.
namespace painel::senha_master {

// True when the typed text, trimmed, is the master password. A file in the old plain form is
// converted to the hash on the way (with a salt of its own when no key is given); an empty file,
// or one of blanks, matches nothing.
bool confere(const QString& caminho, const QString& digitada, const ChaveCodigos* chave);
// True when both texts store the same password (they are trimmed before hashing).
bool mesmaSenha(const QString& senha, const QString& confirmacao);
// Stores the hash of `senha`, trimmed; an empty password stores an empty record, which matches
// nothing.
void gravar(const QString& caminho, const QString& senha, const ChaveCodigos& chave);

}  // namespace painel::senha_master
