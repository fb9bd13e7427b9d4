# The package's own tests: the unit fixture, and pytester for running suites
# that use the plugin.
pytest_plugins = ["zeph.pytest_plugin", "pytester"]
