// The tokenizer behind the module-level functions of hqm.h (SetCommentChar,
// NextToken, HQMLineNumber, ...), for programs and tests that tokenize a
// stream of their own. Every read has a tokenizer of its own; when it ends,
// this one takes over its state, so that NextToken reads on after the
// dataset and messages that name "the tokenizer's line" name the read's
// last line. The functions are safe to call from any thread, one at a time
// being served.
#ifndef REDUDUV_LIBHQM_MODULE_TOKENIZER_H
#define REDUDUV_LIBHQM_MODULE_TOKENIZER_H

#include "tokenizer.h"

namespace hqm_internal {

void HandOverToModuleTokenizer(const Tokenizer &finished);

}  // namespace hqm_internal

#endif
