// Owner bookkeeping and name rules of tk::Component.
#include "toolkit/Component.h"

#include <algorithm>

namespace tk {

Component::Component(Component* owner) : owner_(owner)
{
    if (owner_) owner_->insertComponent(this);
}

Component::~Component()
{
    destroyComponents();
    if (owner_) owner_->removeComponent(this);
}

void Component::destroyComponents()
{
    // A component freed here may free others of ours on its way (a Qt parent
    // deletes its children), so take the last one afresh each time.
    while (!components_.empty()) {
        Component* last = components_.back();
        components_.pop_back();
        last->owner_ = nullptr;
        delete last;
    }
}

void Component::insertComponent(Component* c)
{
    if (!c->name_.isEmpty() && findComponent(c->name_))
        throw ComponentError("A component named " + c->name_.toStdString() + " already exists");
    components_.push_back(c);
}

void Component::removeComponent(Component* c)
{
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) components_.erase(it);
}

void Component::setName(const QString& name)
{
    if (name_.compare(name, Qt::CaseSensitive) == 0) return;
    if (owner_ && !name.isEmpty()) {
        Component* other = owner_->findComponent(name);
        if (other && other != this) throw ComponentError("A component named " + name.toStdString() + " already exists");
    }
    name_ = name;
}

Component* Component::findComponent(const QString& name) const
{
    if (name.isEmpty()) return nullptr;
    for (Component* c : components_)
        if (c->name_.compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

QString Component::freeName(const QString& base) const
{
    for (int n = 1;; ++n) {
        QString candidate = base + QString::number(n);
        if (!findComponent(candidate)) return candidate;
    }
}

} // namespace tk
