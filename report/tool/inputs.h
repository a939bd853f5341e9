// The inputs given to the tool: each a results folder or file (a folder holds the
// records of many runs), labelled by the folder's name unless a label is given, with
// what the reader found in it.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "report/reader/model.h"

namespace report {

struct Input {
  std::string label;
  std::string path;         // the folder or file as given
  bool labelGiven = false;  // by --label, kept as it is unless another input has it too
  ReadResult data;
};

// What reading an input found, on err: each problem as "file:line: message" (escaped for a
// terminal), and an input that holds no record. Returns the exit status it gives: 1 when
// the input could not be read whole (readable false), holds no record, or has a problem
// that is damage; 0 when it was read and its problems are notes.
int ReadingStatus(const Input& input, bool readable, std::ostream& err);

// v with that many decimals; from 1e15 up, four significant digits and the exponent,
// as a figure, ratio or size of a damaged file can be.
std::string FixedText(double v, int decimals);

// The label of an input: the name of the folder, or of the folder holding the file.
std::string DefaultLabel(const std::string& input);
// Labels that tell the runs apart: a folder's name, with as many of the folders above it
// as it takes ("pc-a/results", "pc-b/results"); a label that still repeats (the same
// folder twice, a --label given twice) gets " (2)", " (3)", ...
void AssignLabels(std::vector<Input>* runs);
// The records' places in the order they ran: by timestamp, records without one first,
// ties in the order read. (The records themselves stay where they are: each is dozens
// of strings, and a large input holds a great many.)
std::vector<size_t> TimeOrder(const std::vector<Record>& records);
// "AMD EPYC, 2445 MHz, 15 CPUs, Linux 6.18"
std::string MachineText(const MachineDescription& m);
// "6 KB", "12 MB", "16380 KB"
std::string SizeText(double kb);
// How a figure's threads ran, as its name says it: ", 2 threads"; for the CPU test, whose
// threads run different kernels at once, how many ran the figure's kernel and what ran
// beside them: ", 1 thread alone", ", 1 thread beside 1 float", ", 2 threads beside 2 integer".
std::string ThreadsText(Program program, std::string_view test, int threads);
// A figure's name in comparisons: "Serial RD, 2 threads #2, 6 KB",
// "Integer MIPS, 2 threads beside 2 float, thread 2, pass 1".
std::string FigureName(Program program, const Figure& f);

}  // namespace report
