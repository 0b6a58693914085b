// Components with an owner and a name, kept apart from Qt's parent: the owner
// frees what it owns, names are unique within the owner regardless of case.
#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

namespace tk {

class ComponentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Component {
public:
    explicit Component(Component* owner = nullptr);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Component* owner() const { return owner_; }
    const std::vector<Component*>& components() const { return components_; }

    const QString& name() const { return name_; }
    // Throws ComponentError when another component of the same owner has the name.
    void setName(const QString& name);
    // Case-insensitive lookup among the owned components.
    Component* findComponent(const QString& name) const;
    // base + the smallest number from 1 that no owned component uses as a name.
    QString freeName(const QString& base) const;

    // Frees every owned component, the last one first, as the owner does on destruction.
    void destroyComponents();

    // Design mode: a layout designer edits the component; the running program never sets it.
    bool designing() const { return designing_; }
    void setDesigning(bool on) { designing_ = on; }
    // True while the layout is being read into the component.
    bool loading() const { return loading_; }
    void setLoading(bool on) { loading_ = on; }

private:
    void insertComponent(Component* c);
    void removeComponent(Component* c);

    Component* owner_ = nullptr;
    QString name_;
    std::vector<Component*> components_;
    bool designing_ = false;
    bool loading_ = false;
};

} // namespace tk
