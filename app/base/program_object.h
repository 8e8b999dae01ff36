#pragma once
// QML reaches the objects that main makes through module singletons, so that
// qmllint sees their members (a root-context property would be unqualified
// access to it). Each singleton hands out the one object main registered;
// C++ keeps owning it.

#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>

template <class T>
class ProgramObject {
public:
  // main registers the object before the QML engine first asks for it.
  static void set(T* object) { s_object = object; }
  static T* get() { return s_object.data(); }

  // The singleton factory QML calls once per engine.
  static T* create(QQmlEngine*, QJSEngine*) {
    T* object = s_object.data();
    if (!object) {
      qCritical("%s was asked for before the program made it", T::staticMetaObject.className());
      return nullptr;
    }
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
  }

private:
  static inline QPointer<T> s_object;
};
