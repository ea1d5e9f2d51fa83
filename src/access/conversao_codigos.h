#pragma once

namespace painel {

class BancoDados;

// Replaces every access code still kept in the old reversible form (ACESSO.ACESSO) by its hash,
// all in one transaction: the old value is unscrambled with the operator's trimmed name and the
// plain code hashed with the installation's key. Hashes and empty codes stay as they are, so
// running it at every start converts each old value exactly once. Returns how many it converted.
int converterCodigosAntigos(BancoDados& operacoes);

}  // namespace painel
