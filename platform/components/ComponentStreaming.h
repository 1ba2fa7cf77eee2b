#pragma once
// Component streaming: a component's class, name, stored published properties and
// nested objects written to a component stream and read back through the property
// declarations (names looked up without regard to case, values given to setters).

#include "platform/components/ObjectStreamTree.h"

#include <QByteArray>
#include <QString>

namespace rtl {

class TComponent;
class TStream;

// The stream tree of a component: properties that are stored and differ from their
// defaults, then the children the component names (TComponent::GetChildren).
TStreamObject ComponentToStreamObject(const TComponent& component);
// Reads object into instance, or, when instance is nullptr, into a new component of the
// registered class (owner nullptr). EClassNotFound for an unknown class; EReadError
// "Error reading <name>.<property>: <reason>" for a property that cannot be set.
TComponent* StreamObjectToComponent(const TStreamObject& object, TComponent* instance);

// The binary form ("TPF0"), at the stream's position; the read leaves the position just
// past the component.
void WriteComponent(TStream& stream, const TComponent& component);
TComponent* ReadComponent(TStream& stream, TComponent* instance);
QByteArray ComponentToBinary(const TComponent& component);
TComponent* BinaryToComponent(const QByteArray& data, TComponent* instance);

} // namespace rtl
