/*
 * Passes the file work of a run to the results-file functions through one writer, and takes the
 * readers' memory from the run services into the shared Readers until End gives it back.
 */
#include "busspeed/run_scope.h"

#include "busspeed/kernels.h"
#include "measure/run_services.h"

namespace busspeed {

bool RunScope::Open(const char* path) { return measure::OpenResultsFile(&writer_, path); }

bool RunScope::Flush() { return measure::FlushResultsFile(&writer_); }

bool RunScope::Close() { return measure::CloseResultsFile(&writer_); }

const char* RunScope::FailureText() const { return measure::ResultsFileFailureText(writer_); }

bool RunScope::AllocateReaders(size_t bufferBytes) {
  measure::RunServices& services = measure::Services();
  // Set before the first request, so that after a refusal FreeReaders still returns the blocks
  // already obtained.
  holdsReaders_ = true;
  Readers[1].buffer = static_cast<DataWord*>(services.allocate(bufferBytes, 64));
  // Once a buffer is refused nothing more is requested, and the remaining pointers become null.
  Readers[2].buffer = Readers[1].buffer ? static_cast<DataWord*>(services.allocate(bufferBytes, 64)) : nullptr;
  for (int k = 1; k <= 2; ++k)
    Readers[k].VectorAccumulator =
        Readers[2].buffer ? static_cast<VectorWords*>(services.allocate(kCacheLineBytes, kCacheLineBytes)) : nullptr;
  return Readers[1].buffer && Readers[2].buffer && Readers[1].VectorAccumulator && Readers[2].VectorAccumulator;
}

void RunScope::FreeReaders() {
  // Readers is shared, so a scope that took no blocks must not touch its pointers.
  if (!holdsReaders_) return;
  measure::RunServices& services = measure::Services();
  for (int k = 2; k >= 1; --k) {
    services.release(Readers[k].VectorAccumulator);
    Readers[k].VectorAccumulator = nullptr;
  }
  for (int k = 2; k >= 1; --k) {
    services.release(Readers[k].buffer);
    Readers[k].buffer = nullptr;
  }
  holdsReaders_ = false;
}

void RunScope::End() {
  if (writer_.file) Close();
  FreeReaders();
  CurrentTest = 0;
  CurrentWords = 0;
}

}  // namespace busspeed
