// Access to the data files of the rules tests.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace rules::testing {

inline std::string data_path(const std::string& name) {
    return std::string(RULES_TEST_DATA_DIR) + "/" + name;
}

// The rows of a tab-separated file, split into fields.
inline std::vector<std::vector<std::string>> read_tsv(const std::string& name) {
    std::ifstream in(data_path(name));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t')) {
            fields.push_back(field);
        }
        rows.push_back(fields);
    }
    return rows;
}

}  // namespace rules::testing
