// The pages of the page, listed in one place: each is a tab of one of the
// core's page controls, a <section> of index.html with the tab's id, and a
// short name for the address (?page=…); `short` is the tab's text on a phone. The tab bars are built from this
// list, so a new page adds one line here and its <section>; a page module
// that keeps state of its own registers it with address.js.
export const PAGES = [
  { control: 'PageControl1', tab: 'TabSheet_Gearboxes', label: 'Gearboxes', key: 'gearboxes' },
  { control: 'PageControl1', tab: 'TabSheet_Find_Gearbox', label: 'Find Gearbox', short: 'Find', key: 'find' },
  { control: 'PageControl1', tab: 'TabSheet_About', label: 'About Drivolan', key: 'about' },
  { control: 'PageControl2', tab: 'TabSheet_Gear_Ratios', label: 'Gear Ratios and Speed', short: 'Ratios', key: 'ratios' },
  { control: 'PageControl2', tab: 'TabSheet_Lubricants_Capacity', label: 'Lubricants Capacity and Identification',
    short: 'Lubricants', key: 'lubricants' },
  { control: 'PageControl2', tab: 'TabSheet_Gear_Chart', label: 'Compare Gearboxes', short: 'Compare', key: 'chart' },
  { control: 'PageControl2', tab: 'TabSheet_Performance', label: 'Performance', short: 'Perform', key: 'performance' },
];

export const pagesOf = (control) => PAGES.filter((page) => page.control === control);
export const pageByKey = (key) => PAGES.find((page) => page.key === key);
export const pageByTab = (tab) => PAGES.find((page) => page.tab === tab);
