#pragma once
// Replaying one recorded object of a prepared page: the record's code says which
// plain object reads its look back and paints it. The page drawing, the exporters
// and xrprobe replay records through here.

#include <memory>

namespace rtl {
class TCanvas;
}
class TXRCustomReport;
class TXRPrintable;

// The record codes the engine writes before each object's record.
inline constexpr int RecordCodeLabel = 101;
inline constexpr int RecordCodeFreeLabel = 201;

// The plain object, owned by the report, that reads a record of the code.
std::unique_ptr<TXRPrintable> CreateReplayObject(TXRCustomReport& Report, int Code);
// Reads the record that follows the code at the report's stream position and paints
// it on the canvas (drawing state, visible unless the record says otherwise).
void ReplayRecord(TXRCustomReport& Report, rtl::TCanvas& Canvas, int Code);
