// Nodes made in one block instead of one allocation each: a model's build
// and the load of a stored mesh make tens of thousands at once.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/ModelStorage.h"

// Nodes made in one table: the table is one block (ModelStorage: the
// pages of the last model's table when one is kept), and the pointer to
// each of its nodes shares the table's ownership (the table goes when its
// last node is let go). A large model then costs one allocation for its
// nodes instead of two per node, and the nodes' counts of owners are one.
// The nodes are constructed in order, so that their unique ids follow one
// another as when they were made one by one.
class NodeTable {
 public:
  // Room for exactly `count` nodes: no node beyond them is constructed
  // (past them, each node is made alone).
  explicit NodeTable(std::size_t count) {
    if (count > 0) m_table = std::shared_ptr<Table>(new Table(count));
  }
  // The next node, new as CFENodeAnalysis() makes it.
  std::shared_ptr<CFENodeAnalysis> next() {
    if (!m_table || m_table->made == m_table->count) return std::make_shared<CFENodeAnalysis>();
    Table& t = *m_table;
    CFENodeAnalysis* node = ::new (static_cast<void*>(t.nodes + t.made)) CFENodeAnalysis();
    ++t.made;
    return std::shared_ptr<CFENodeAnalysis>(m_table, node);
  }
  // The j-th node handed out, j below `count`.
  std::shared_ptr<CFENodeAnalysis> made(std::size_t j) const {
    return std::shared_ptr<CFENodeAnalysis>(m_table, m_table->nodes + j);
  }

 private:
  struct Table {
    explicit Table(std::size_t n)
        : count(n), nodes(static_cast<CFENodeAnalysis*>(ModelStorage::take(n * sizeof(CFENodeAnalysis)))) {}
    ~Table() {
      for (std::size_t i = made; i-- > 0;) nodes[i].~CFENodeAnalysis();
      ModelStorage::give(nodes, count * sizeof(CFENodeAnalysis));
    }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    std::size_t count;
    std::size_t made = 0;
    CFENodeAnalysis* nodes;
  };
  std::shared_ptr<Table> m_table;
};
