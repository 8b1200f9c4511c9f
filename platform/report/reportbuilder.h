#pragma once

#include "preparedreport.h"
#include "reporttemplate.h"

#include <functional>

class Dataset;

// Lays a template out into pages over its datasets. Each row of the master band's dataset
// starts a page with the page header and the master band; the detail rows follow under the
// detail header and run on to further pages (with the page header and detail header again)
// when they do not fit; the footer closes the master row. Without a master band the report is
// one run of the detail rows. Closed datasets are opened first.
namespace ReportBuilder {

using DatasetLookup = std::function<Dataset *(const QString &name)>;

// Throws ReportError for a dataset or field the template names and the lookup lacks, and
// DbError when a dataset cannot be opened.
PreparedReport build(const ReportTemplate &report, const DatasetLookup &lookup);

} // namespace ReportBuilder
