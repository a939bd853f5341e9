// The one way a test replaces a table of system calls (the machine probe, the run
// services, the activity probe): while a ReplacedCalls object lives, the test sets the
// entries it wants in calls(); when the object ends, the real calls are back.
#pragma once

namespace measure {

template <class Table, Table& (*Active)(), const Table& (*Real)()>
class ReplacedCalls {
 public:
  ReplacedCalls() = default;
  ~ReplacedCalls() { Active() = Real(); }
  ReplacedCalls(const ReplacedCalls&) = delete;
  ReplacedCalls& operator=(const ReplacedCalls&) = delete;

  // The table in use, whose entries the test replaces.
  Table& calls() const { return Active(); }
};

}  // namespace measure
