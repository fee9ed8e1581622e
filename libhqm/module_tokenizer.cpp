/*
 * Serves the module-level token functions from one tokenizer shared by the whole process, guarded
 * by one mutex. Each function takes the mutex, then forwards to the tokenizer, whose state carries
 * over from call to call. Those given a FILE go through WithStream, which wraps it in a source
 * first.
 */
#include "module_tokenizer.h"

#include <mutex>

#include "hqm.h"
#include "hqm_source.h"

namespace hqm_internal {

namespace {

// Not recursive: code running under it must not call the functions below, HQMLineNumber included,
// or it deadlocks.
std::mutex module_lock;

Tokenizer &ModuleTokenizer() {
  // Built on first use. The reference outlives the lock, so callers hold module_lock for as long
  // as they use it.
  static Tokenizer tokenizer;
  return tokenizer;
}

}  // namespace

void HandOverToModuleTokenizer(const Tokenizer &finished) {
  std::lock_guard<std::mutex> hold(module_lock);
  ModuleTokenizer().TakeStateOf(finished);
}

}  // namespace hqm_internal

using hqm_internal::module_lock;
using hqm_internal::ModuleTokenizer;

namespace {

// The module tokenizer reads a stream piece by piece, as the stream comes.
// The stream is locked before the tokenizer, as a read locks its stream
// before it hands its state over.
template <typename Work>
int WithStream(FILE *fp, Work work) {
  if (fp == nullptr) {
    std::lock_guard<std::mutex> hold(module_lock);
    return work(nullptr);
  }
  // Declared before the lock, so destroyed after it: the mutex is released first, then the stream.
  // While `work` waits for input, every other function here waits too.
  HQMStreamSource source(fp);
  std::lock_guard<std::mutex> hold(module_lock);
  return work(&source);
}

}  // namespace

long long HQMLineNumber() {
  std::lock_guard<std::mutex> hold(module_lock);
  return ModuleTokenizer().LineCount();
}

void HQMSetLineNumber(long long line) {
  std::lock_guard<std::mutex> hold(module_lock);
  ModuleTokenizer().SetLineCount(line);
}

void SetCommentChar(char c) {
  std::lock_guard<std::mutex> hold(module_lock);
  ModuleTokenizer().SetCommentChar(c);
}

int SetSingleTokens(const char *tokens) {
  std::lock_guard<std::mutex> hold(module_lock);
  return ModuleTokenizer().SetSingleTokens(tokens) ? 1 : 0;
}

void FilterLine(char *line, char **read_position) {
  std::lock_guard<std::mutex> hold(module_lock);
  ModuleTokenizer().FilterLine(line, read_position);
}

int ExtractNextToken(char *token) {
  std::lock_guard<std::mutex> hold(module_lock);
  return ModuleTokenizer().ExtractNextToken(token) ? 1 : 0;
}

int NextToken(FILE *fp, char *token) {
  return WithStream(
      fp, [&](HQMSource *source) { return ModuleTokenizer().NextToken(source, token) ? 1 : 0; });
}

int NextTokenIs(FILE *fp, const char *expected_token) {
  return WithStream(fp, [&](HQMSource *source) {
    return ModuleTokenizer().NextTokenIs(source, expected_token) ? 1 : 0;
  });
}
