// Walks of the singly linked lists the model classes keep (sets, interpolators, mesh nodes): count,
// element by index, append. Used by the animation classes and the mesh manager.
#pragma once

namespace M3DXList {

template <typename T> int Count(const T* head, T* T::*next) {
    int n = 0;
    for (; head; head = head->*next)
        ++n;
    return n;
}

// Null past the end or for a negative index.
template <typename T> T* At(T* head, T* T::*next, int index) {
    if (index < 0)
        return nullptr;
    for (; head && index > 0; --index)
        head = head->*next;
    return head;
}

template <typename T> void Append(T*& head, T* T::*next, T* item) {
    T** tail = &head;
    while (*tail)
        tail = &((*tail)->*next);
    *tail = item;
}

// Deletes every element.
template <typename T> void DeleteAll(T*& head, T* T::*next) {
    while (head) {
        T* following = head->*next;
        delete head;
        head = following;
    }
}

} // namespace M3DXList
