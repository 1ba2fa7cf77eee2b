#pragma once
// The report unit's start-up: its classes registered for streaming, in the order the
// unit registers them. Called once by the program's start-up routine, followed by
// InitDeviceMetrics.

void RegisterReportClasses();
void UnRegisterReportClasses();
