// Whole runs for the driver and program tests, on a synthetic 10 MHz counter that
// advances half a second at every reading, so that every pass is two groups of ten
// calls and exactly one second. The run's memory comes from the shared fake services,
// which also note a block given back while a worker could still be running.
#pragma once

#include <vector>

#include "cpuspeed/tests/cpu_fixture.h"
#include "cpuspeed/workers.h"
#include "measure/testing/fake_machine.h"
#include "measure/testing/fake_services.h"
#include "measure/timer.h"

namespace cpuspeed {

// Records what the program shows, and checks at each rebuild during a run.
class RunDisplay : public shell::ScriptedDisplay {
 public:
  shell::PanelHandle CreatePanel(const shell::PanelDefinition& panel) override {
    states.push_back(CpuRun.step);
    if (CpuRun.step == CpuStep::StoppingWorkers) {
      // The four-thread test has ended and its workers are suspended: the rows of the
      // last pass come from their counts over the main thread's seconds.
      for (int k = 0; k < kCpuWorkers; ++k) workerCalls[k] = CpuWorkers[k].passCalls;
      secondsAtStop = measure::Timer.elapsedSeconds;
      mainCallsAtStop = MainCalls;
    }
    return ScriptedDisplay::CreatePanel(panel);
  }
  std::vector<CpuStep> states;
  double workerCalls[kCpuWorkers] = {};
  double secondsAtStop = 0, mainCallsAtStop = 0;
};

class RunFixture : public CpuFixtureWith<RunDisplay> {
 protected:
  void SetUp() override {
    CpuFixtureWith<RunDisplay>::SetUp();
    machine.counterStep = 5000000;
    machineScope = new measure::FakeMachineScope(&machine);
    measure::ProcessorInfo.HasSSE = 1;
    RenewServices();
  }
  void TearDown() override {
    delete services;
    delete machineScope;
    CpuFixtureWith<RunDisplay>::TearDown();
  }
  RunDisplay& run() { return display; }
  // Fake services with fresh counts; failFromBlock as FakeServices has it.
  void RenewServices(int failFromBlock = 0) {
    delete services;
    services = new measure::FakeServices;
    services->failFromBlock = failFromBlock;
    fakeRelease = measure::Services().release;
    measure::Services().release = CheckedRelease;
    releasedWhileWorkerRan = false;
  }

  measure::FakeMachine machine;
  measure::FakeMachineScope* machineScope = nullptr;
  measure::FakeServices* services = nullptr;
  static inline bool releasedWhileWorkerRan = false;

 private:
  static inline void (*fakeRelease)(void*) = nullptr;
  static void CheckedRelease(void* block) {
    for (const CpuWorker& w : CpuWorkers)
      if (w.running || w.handle) releasedWhileWorkerRan = true;
    fakeRelease(block);
  }
};

}  // namespace cpuspeed
