#pragma once
// Lists that fill and empty at a steady pace (delayed hits, delayed hit
// points) keep their erased nodes in a spare list and take them back for the
// next entries, so that in a steady fight they allocate nothing. The values
// and their order are those of plain push_back and erase.
#include <iterator>
#include <list>

// Appends `value` to `list`, in a node of `spare` when it has one.
template <class T>
void AppendReusing(std::list<T>& list, std::list<T>& spare, const T& value) {
  if (spare.empty()) {
    list.push_back(value);
    return;
  }
  list.splice(list.end(), spare, spare.begin());
  list.back() = value;
}

// Takes the entry at `it` out of `list` into `spare`; the entry after it.
template <class T>
typename std::list<T>::iterator EraseReusing(std::list<T>& list, std::list<T>& spare,
                                             typename std::list<T>::iterator it) {
  const auto next = std::next(it);
  spare.splice(spare.end(), list, it);
  return next;
}
