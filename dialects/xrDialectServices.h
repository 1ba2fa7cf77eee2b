#pragma once
// The dialect services in the connection layer's dispatch table: every program's
// start-up routine installs them once and takes them down when it ends; no unit
// registers itself.

// Registers the name, probe and column services of Oracle, InterBase, Firebird, SQL
// Server (also for SQL Server Compact's names), MySQL and PostgreSQL (Redshift takes
// PostgreSQL's through the table's fallback), and the column type text of the
// field-definition fallback.
void InstallDialectServices();
// Unregisters every kind that InstallDialectServices registered, and the column type
// text.
void UninstallDialectServices();
