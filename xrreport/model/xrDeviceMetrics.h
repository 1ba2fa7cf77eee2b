#pragma once
// The device metrics a report's geometry is computed from: the screen's resolution
// (its pixels per millimetre turn the template's millimetres into pixels), the page in
// screen pixels, and the current printer's page, offsets and resolution. One value is
// built from the installed provider and handed to a report and its formatting run;
// the process keeps the value read last for the callers that ask for the metrics by
// their unit-wide names.

#include <QtGlobal>

struct TXRDeviceMetrics {
    qint32 ScreenPixelsPerInchX = 96, ScreenPixelsPerInchY = 96;
    float ScreenPixInMMx = float(96 / 25.4), ScreenPixInMMy = float(96 / 25.4);
    // The page in screen pixels: A4 without a printer, else the printer's paper.
    qint32 PageWidthPix = 794, PageHeightPix = 1123;
    // The printer's facts in printer pixels, all 0 without a readable printer.
    bool HasPrinter = false;
    qint32 PrinterPageWidth = 0, PrinterPageHeight = 0;
    qint32 PrinterOffsetX = 0, PrinterOffsetY = 0;
    qint32 PrinterPixelsPerInchX = 0, PrinterPixelsPerInchY = 0;

    bool operator==(const TXRDeviceMetrics&) const = default;
};

// The metrics the installed device-metrics provider gives now; a printer that cannot
// be read leaves the A4 page of the screen.
TXRDeviceMetrics ReadDeviceMetrics();

// Reads the metrics again into the process's value (at start-up and after the printer
// changes) and returns it.
const TXRDeviceMetrics& InitDeviceMetrics();
// The process's value: the screen at 96 per inch and A4 until InitDeviceMetrics runs.
const TXRDeviceMetrics& DeviceMetrics();

// The process's value by its unit-wide names.
inline qint32 ScreenPixelsPerInchX() { return DeviceMetrics().ScreenPixelsPerInchX; }
inline qint32 ScreenPixelsPerInchY() { return DeviceMetrics().ScreenPixelsPerInchY; }
inline float ScreenPixInMMx() { return DeviceMetrics().ScreenPixInMMx; }
inline float ScreenPixInMMy() { return DeviceMetrics().ScreenPixInMMy; }
inline qint32 PageWidthPix() { return DeviceMetrics().PageWidthPix; }
inline qint32 PageHeightPix() { return DeviceMetrics().PageHeightPix; }
inline qint32 PrinterPageWidth() { return DeviceMetrics().PrinterPageWidth; }
inline qint32 PrinterPageHeight() { return DeviceMetrics().PrinterPageHeight; }
inline qint32 PrinterOffsetX() { return DeviceMetrics().PrinterOffsetX; }
inline qint32 PrinterOffsetY() { return DeviceMetrics().PrinterOffsetY; }
inline qint32 PrinterPixelsPerInchX() { return DeviceMetrics().PrinterPixelsPerInchX; }
inline qint32 PrinterPixelsPerInchY() { return DeviceMetrics().PrinterPixelsPerInchY; }
