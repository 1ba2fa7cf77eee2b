#pragma once
// Device metrics from the process's printer object: the current queue's page at its
// paper, resolution and orientation, read afresh each time, so that selecting a queue
// or changing its paper shows in the next InitDeviceMetrics.

#include "platform/graphics/DeviceMetrics.h"

namespace rtl {

class TPrinterMetricsProvider : public TDeviceMetricsProvider {
public:
    TDeviceMetrics Metrics() const override;
};

} // namespace rtl
