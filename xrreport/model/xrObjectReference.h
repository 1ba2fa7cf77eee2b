#pragma once
// How an undo step names a report object. Deleting an object and bringing it back from
// its text makes a new object, so a step recorded before the deletion cannot keep the
// old address: every step that names an object shares one reference with the report,
// and the step that re-creates the object points the reference at the new one.

#include <memory>

namespace rtl {
class TComponent;
}

struct TxrObjectReference {
    // None while the object is deleted.
    rtl::TComponent* Object = nullptr;
};

using TxrObjectReferencePtr = std::shared_ptr<TxrObjectReference>;
